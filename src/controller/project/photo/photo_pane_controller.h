#pragma once

#include "controller/controller.h"
#include "event_bus.h"
#include "model/noti.h"
#include "model/photo_draft.h"
#include "model/result.h"
#include "utils/double_tap.h"
#include "utils/photo_selection.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class ProjectDetailController;

// What the three photo panes of a project page share: the loaded photos
// (paged by 50 from the loaded count, one next page at a time), the column
// count that follows the page's slider, the selection by pointer and keys,
// the events, deleting and the cover. Registered under idTag(project id); the
// project page removes it when it closes.
//
// Finals are held as PhotoDraft records too: a final's fields are a subset
// of a draft's, and the panes, the drawer and the gallery read only those.
//
// Every list load carries a generation: a reload supersedes what is in
// flight, and the pages of an older load are dropped. After each load the
// selection keeps only the ids the new list still shows, so nothing invisible
// stays chosen.
class PhotoPaneController : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhotoPaneController)
public:
    // The gallery kind of each pane.
    enum class Kind
    {
        Drafts = 0,
        Picks = 1,
        Finals = 2
    };
    static constexpr int kDefaultColumnNum = 5;

    const qint64 projectId;
    [[nodiscard]] virtual Kind kind() const = 0;

    [[nodiscard]] int columnNum() const { return m_columnNum; }
    [[nodiscard]] const QList<PhotoDraft> &photoList() const { return m_photos; }
    // What the grid shows: every loaded photo, or the picks of the chosen tag.
    [[nodiscard]] virtual const QList<PhotoDraft> &shownList() const { return m_photos; }
    [[nodiscard]] QList<qint64> shownIds() const;
    [[nodiscard]] const PhotoSelection &selection() const { return m_selection; }
    // The chosen photos in the order they were chosen.
    [[nodiscard]] QList<PhotoDraft> selectedPhotos() const;
    [[nodiscard]] int drawerIndex() const { return m_drawerIndex; }
    [[nodiscard]] bool isCtrlKeyPressed() const { return m_ctrl; }
    // True until the first list has arrived (or failed).
    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] bool isLoadingMore() const { return m_isLoadingMore; }
    // The last list load failed: the pane keeps what it shows and offers a retry.
    [[nodiscard]] bool loadFailed() const { return m_loadFailed; }
    // Counts the loads that replaced the list (a grid scrolls back to the top).
    [[nodiscard]] quint64 landedReloads() const { return m_landed; }
    // Moves whenever the shown records change (not the selection).
    [[nodiscard]] quint64 listVersion() const { return m_listVersion; }
    [[nodiscard]] ProjectDetailController *detail() const;
    // Whether the pane has the upload tile, the delete and the recommend.
    [[nodiscard]] bool canUpload() const { return kind() != Kind::Picks; }
    [[nodiscard]] bool canDelete() const { return kind() != Kind::Picks; }

    void onInit() override;
    // Takes the page's current slider position.
    void onReady() override;
    void onClose() override;

    // The slider position (0..100) as a column count, 2 to 8.
    void updateColumnNum(int position);

    // The first page again, in place of the list.
    QCoro::Task<> loadPhotos();
    // The next page from the loaded count; nothing while one is on its way.
    virtual QCoro::Task<> loadMore();
    // The grid reached its bottom edge.
    void onReachedEnd();
    void addPhotoItem(const PhotoDraft &photo);
    // "notificationCreated": a pick notification of this project reloads once.
    void syncProjectLog(const QList<Noti> &notifications);

    // Selection; indexes are positions in shownList().
    void select(int index);
    void selectMulti(int index);
    void selectContinuously(int index);
    void selectRange(int start, int end);
    void selectAll();
    void clearSelect();
    void changeCtrlKeyPressed(bool pressed);
    void changeDrawerIndex(int index);

    // A tap on card `index`: a double tap asks for the gallery, otherwise the
    // held keys choose between select, add and range.
    void tapCard(int index);
    // A key went down or up over the grid: the held keys decide.
    virtual void handleKeys();
    // A right-click on card `index`: a card outside the selection becomes the selection.
    void prepareContextMenu(int index);
    // Opens the gallery on the first chosen photo in the order shown.
    void openSelected();

    // Confirms, deletes the chosen photos and tells the result.
    QCoro::Task<> deletePhotos();
    // Makes `photo`'s picture the project's cover.
    QCoro::Task<> setCover(PhotoDraft photo);
    // The cover of the right-click menu: the first chosen photo (finals: the one right-clicked).
    QCoro::Task<> setCoverFromMenu(int index);

    // The gallery changed photos of this list.
    void setRecommendFlag(const QList<qint64> &ids, qint64 value);
    // After a delete elsewhere (the gallery): the selection goes, the first page again.
    void reloadAfterRemoval();

signals:
    // Open the gallery on shownList() at `index`.
    void galleryRequested(int index);

protected:
    explicit PhotoPaneController(qint64 projectId, QObject *context = nullptr);

    // One page from `offset`; nothing when the request failed.
    virtual QCoro::Task<std::optional<RecordList<PhotoDraft>>> fetchPage(qint64 offset) = 0;
    // Whether the list comes in pages (the picks come whole).
    [[nodiscard]] virtual bool isPaged() const { return true; }
    [[nodiscard]] virtual bool clearsSelectionOnRefresh() const { return false; }
    [[nodiscard]] virtual bool followsNotifications() const { return true; }
    [[nodiscard]] virtual QString uploadEvent() const { return {}; }
    // Runs after a new list replaced the old one, before the views are told.
    virtual void afterLoad() {}
    // The delete request and how its reply reads.
    virtual QCoro::Task<Result<bool>> removeCall(QList<qint64> ids) = 0;
    virtual void reportRemoval(const Result<bool> &result);
    // Whether that reply changed the list (the photos or some of them went).
    [[nodiscard]] virtual bool removalLanded(const QString &code) const;
    // The photo record an upload event carries.
    [[nodiscard]] virtual std::optional<PhotoDraft> photoOf(const QVariant &value) const;
    [[nodiscard]] virtual bool coverIsFirstSelected() const { return true; }
    void pruneSelection();
    void touchList() { ++m_listVersion; }
    void setDrawer(int index) { m_drawerIndex = index; }
    QList<PhotoDraft> &photos() { return m_photos; }

private:
    int m_columnNum = kDefaultColumnNum;
    QList<PhotoDraft> m_photos;
    qint64 m_leftOut = 0; // photos the service sent that could not be read
    PhotoSelection m_selection;
    DoubleTap m_taps;
    int m_drawerIndex = 0;
    bool m_ctrl = false;
    bool m_isLoading = true;
    bool m_isLoadingMore = false;
    bool m_loadFailed = false;
    quint64 m_generation = 0;
    quint64 m_landed = 0;
    quint64 m_listVersion = 0;
    EventBus::Listener m_columnNumChanged;
    EventBus::Listener m_notification;
    EventBus::Listener m_refresh;
    EventBus::Listener m_uploadSuccess;
};
