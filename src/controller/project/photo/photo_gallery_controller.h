#pragma once

#include "controller/controller.h"
#include "controller/project/photo/photo_pane_controller.h"
#include "model/photo_draft.h"

#include <QCoroTask>
#include <QList>

// The full-window gallery of one photo pane: its own copy of the pane's
// list, the photo shown, more photos from the service at the end, and
// recommend and delete, which it carries back to the pane's controller.
//
// The picks gallery never loads more: the pane already holds every pick, and
// asking the service from the length of a tag-filtered list would repeat
// photos or bring ones outside the tag.
class PhotoGalleryController final : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhotoGalleryController)
public:
    using Kind = PhotoPaneController::Kind;

    PhotoGalleryController(qint64 projectId, QList<PhotoDraft> photos, int index, Kind kind,
                           QObject *context = nullptr);

    [[nodiscard]] qint64 projectId() const { return m_projectId; }
    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] const QList<PhotoDraft> &photoList() const { return m_photos; }
    [[nodiscard]] int currentIndex() const { return m_current; }
    [[nodiscard]] const PhotoDraft *current() const;
    [[nodiscard]] bool hasPrev() const { return m_current > 0; }
    [[nodiscard]] bool hasNext() const { return m_current < int(m_photos.size()) - 1; }
    [[nodiscard]] bool isLoadingMore() const { return m_isLoadingMore; }
    [[nodiscard]] bool canRecommend() const { return m_kind == Kind::Drafts; }
    [[nodiscard]] bool canDelete() const { return m_kind != Kind::Picks; }

    // Each returns whether the photo shown changed; next and previous also
    // reset the zoom (currentChanged(true)), a thumbnail keeps it.
    bool toNext();
    bool toPrev();
    bool choose(int index);
    QCoro::Task<> loadMore();
    QCoro::Task<> setRecommend(bool on);
    QCoro::Task<> toggleRecommend();
    // Confirms and deletes the photo shown; the pane reloads, the gallery
    // shows the next photo (the new last when it was the last) or closes.
    QCoro::Task<> deleteCurrent();
    // A key event: the first held key of Esc, Left, Right, Delete, Space decides.
    void handleKeys();

signals:
    void currentChanged(bool resetZoom);
    void closeRequested();

private:
    [[nodiscard]] PhotoPaneController *pane() const;

    const qint64 m_projectId;
    const Kind m_kind;
    QList<PhotoDraft> m_photos;
    int m_current = 0;
    bool m_isLoadingMore = false;
};
