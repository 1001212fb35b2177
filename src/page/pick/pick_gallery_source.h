#pragma once

#include <QCoroTask>
#include <QObject>
#include <QSize>
#include <QString>

// What one of the four picking galleries shows and does, so that they share
// one page: the photo list of its run, the pictures, the badge and name of a
// photo, its pick, the select action, the remark dialog and loading more.
class PickGallerySource : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PickGallerySource)
public:
    using QObject::QObject;

    [[nodiscard]] virtual int count() const = 0;
    [[nodiscard]] virtual QString key(int index) const = 0;
    [[nodiscard]] virtual bool isLocal() const = 0;
    // The full picture (an address or a path) and the strip's thumbnail.
    [[nodiscard]] virtual QString picture(int index) const = 0;
    [[nodiscard]] virtual QString thumbnail(int index) const = 0;
    [[nodiscard]] virtual int thumbnailWidth() const = 0;
    // The size the picture stands for, when known.
    [[nodiscard]] virtual QSize naturalSize(int index) const
    {
        Q_UNUSED(index);
        return {};
    }
    [[nodiscard]] virtual QString badge(int index) const = 0;
    [[nodiscard]] virtual QString name(int index) const = 0;
    [[nodiscard]] virtual bool picked(int index) const = 0;

    // The picks-only galleries unpick after asking instead of toggling.
    [[nodiscard]] virtual bool picksOnly() const = 0;
    // Runs the select action; the result tells whether the pick changed.
    virtual QCoro::Task<bool> select(QObject *context, int index) = 0;
    virtual void openRemark(QObject *context, int index) = 0;
    // A picks-only gallery's unpick succeeded: the photo leaves its list.
    virtual void dropUnpicked(const QString &key) { Q_UNUSED(key); }

    [[nodiscard]] virtual bool loadsMore() const { return false; }
    [[nodiscard]] virtual bool isLoading() const { return false; }
    virtual QCoro::Task<> loadMore() { co_return; }
    // The list has not arrived yet (the ring shows).
    [[nodiscard]] virtual bool isWaiting() const { return false; }
    // The list could not be loaded (a failed state with a retry).
    [[nodiscard]] virtual bool hasFailed() const { return false; }
    virtual void retry() {}

signals:
    void changed();
};

class PickGallerySource;
struct Project;
namespace PickGallerySources {
PickGallerySource *projectAll(const Project &project, QObject *parent);
PickGallerySource *projectPicks(const Project &project, QObject *parent);
PickGallerySource *localAll(QObject *parent);
PickGallerySource *localPicks(QObject *parent);
} // namespace PickGallerySources
