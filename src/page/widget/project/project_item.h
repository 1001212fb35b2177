#pragma once

#include "imaging/remote_picture.h"
#include "model/project.h"
#include "page/widget/common/painted_card.h"

#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QWidget>

class IconButton;
struct MenuEntry;

// The card of one project in the projects pane and the recycle bin: the
// cover (upper three quarters), the photo count, the unlock button of a
// locked project, the status tag, the title and the time of the last change.
// A click opens the project's page; a right click opens its menu (rename and
// delete for a live project, restore and delete for ever for a removed one).
// The card paints itself; only the unlock button is a widget of its own, so
// a grid can hand a card to another project cheaply.
class ProjectItem final : public PaintedCard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProjectItem)
public:
    static constexpr int kCoverRequestWidth = 450; // logical; times the pixel ratio
    static constexpr int kRadius = 8;

    explicit ProjectItem(QWidget *parent = nullptr);
    explicit ProjectItem(const Project &project, QWidget *parent = nullptr);
    ~ProjectItem() override;

    // Shows `project`; repaints only when something it shows changed.
    void setProject(const Project &project);
    [[nodiscard]] const Project &project() const { return m_project; }

    // "待选片" for 1 and 2, ..., empty for an unknown status.
    [[nodiscard]] static QString statusTag(qint64 status);
    [[nodiscard]] bool showsStatusTag() const { return m_project.status > 1; }
    [[nodiscard]] qint64 photoCount() const { return m_project.draftPhotoCount + m_project.finalPhotoCount; }
    // "更新于 ..." or "删除于 ...".
    [[nodiscard]] QString timeText() const;
    [[nodiscard]] QString coverUrl() const;
    [[nodiscard]] bool hasCoverImage() const { return !m_cover.image().isNull(); }
    [[nodiscard]] QSize coverImageSize() const { return m_cover.image().size(); }
    [[nodiscard]] IconButton *unlockButton() const { return m_unlock; }

    // The menu's entries for the project's state.
    [[nodiscard]] QList<MenuEntry> menuEntries() override;

signals:
    // The card cleared its project's lock after a successful unlock.
    void unlocked(qint64 id);
    // A click: the project's page should open (its list does that).
    void openRequested(const Project &project);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void clicked() override;

private:
    [[nodiscard]] QRectF coverRect() const;
    void layoutChildren();
    void loadCover();
    void unlockClicked();
    static QCoro::Task<> runUnlock(QPointer<ProjectItem> self, qint64 id);

    Project m_project;
    // Decoded at the width the thumbnail is asked for, never the full photo.
    RemotePicture m_cover;
    IconButton *m_unlock;
};
