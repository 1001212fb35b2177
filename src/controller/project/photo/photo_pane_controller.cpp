/*
 * Holds the photo list of one pane and keeps it in step with the service, the event bus and the
 * user's selection. onInit() subscribes and starts the first load; loads, uploads and deletes then
 * change m_photos, and the list version moves, afterLoad() lets a subclass rebuild what it
 * derives, and update() tells the views, in that order. The coroutines keep a QPointer and test it
 * after a wait, because the pane can go away meanwhile. Selection works on ids taken from
 * shownList(), which a subclass may narrow, while indexes from the grid count only at the moment
 * of the call.
 */
#include "controller/project/photo/photo_pane_controller.h"

#include "controller/controller_registry.h"
#include "controller/project/project_detail_controller.h"
#include "controller/unreadable_notice.h"
#include "platform/held_keys.h"
#include "service/project_service.h"
#include "utils/photo_grid_metrics.h"
#include "utils/photo_keys.h"

#include <QJsonObject>
#include <QPointer>
#include <QSet>
#include <QVariantMap>

namespace {
// With this code the list is fetched again after a delete: the Result<bool> does not tell which of
// the ids went.
const QString kPartlyRemoved = QStringLiteral("0103");
const QString kNotRemoved = QStringLiteral("0102");

// The form in which projectUpdated carries the project id. refreshProject differs: its listener
// reads the argument itself as the number.
QVariantMap valueMap(qint64 projectId)
{
    return {{QStringLiteral("value"), projectId}};
}
} // namespace

PhotoPaneController::PhotoPaneController(qint64 id, QObject *context)
    : projectId(id)
{
    setContext(context);
}

ProjectDetailController *PhotoPaneController::detail() const
{
    return ControllerRegistry::instance().find<ProjectDetailController>(idTag(projectId));
}

QList<qint64> PhotoPaneController::shownIds() const
{
    QList<qint64> ids;
    const QList<PhotoDraft> &shown = shownList();
    ids.reserve(shown.size());
    for (const PhotoDraft &p : shown)
        ids.append(p.id);
    return ids;
}

// Follows the order of m_selection.ids(), not that of the list, and skips an id that is no longer
// loaded. The map holds pointers into m_photos, which stay valid because the list does not change
// before the copies are made.
QList<PhotoDraft> PhotoPaneController::selectedPhotos() const
{
    QHash<qint64, const PhotoDraft *> byId;
    for (const PhotoDraft &p : m_photos)
        byId.insert(p.id, &p);
    QList<PhotoDraft> out;
    for (qint64 id : m_selection.ids()) {
        if (const PhotoDraft *p = byId.value(id))
            out.append(*p);
    }
    return out;
}

// The listeners are kept in members so that onClose() can take the same ones off the bus. Each
// tests its QPointer and isClosed() first, since an event can still arrive for a pane that is
// closing.
void PhotoPaneController::onInit()
{
    Controller::onInit();
    QPointer<PhotoPaneController> self(this);
    m_columnNumChanged = EventBus::listener([self](const QVariant &argument) {
        if (self && !self->isClosed())
            self->updateColumnNum(argument.toMap().value(QStringLiteral("position")).toInt());
    });
    m_notification = EventBus::listener([self](const QVariant &argument) {
        if (self && !self->isClosed())
            self->syncProjectLog(ProjectDetailController::notificationsOf(argument));
    });
    m_refresh = EventBus::listener([self](const QVariant &argument) {
        bool ok = false;
        const qint64 id = argument.toLongLong(&ok);
        if (!self || self->isClosed() || !ok || id != self->projectId)
            return;
        // The emptied selection is shown at once, without waiting for the reload below to land.
        if (self->clearsSelectionOnRefresh()) {
            self->m_selection.clear();
            self->update();
        }
        self->loadPhotos();
    });
    m_uploadSuccess = EventBus::listener([self](const QVariant &argument) {
        if (!self || self->isClosed())
            return;
        const QVariantMap map = argument.toMap();
        bool ok = false;
        // toLongLong() runs first and fills ok. A missing or non-numeric id reads as 0, so the
        // test of ok keeps it from matching a project with id 0.
        if (map.value(QStringLiteral("projectId")).toLongLong(&ok) != self->projectId || !ok)
            return;
        if (const auto photo = self->photoOf(map.value(QStringLiteral("photo"))))
            self->addPhotoItem(*photo);
    });
    bus().on(Events::columnNumChanged, m_columnNumChanged);
    if (followsNotifications())
        bus().on(Events::notificationCreated, m_notification);
    bus().on(Events::refreshProject, m_refresh);
    if (!uploadEvent().isEmpty())
        bus().on(uploadEvent(), m_uploadSuccess);
    loadPhotos();
}

// Without a project page the column count stays at its default of 5.
void PhotoPaneController::onReady()
{
    if (const auto *d = detail())
        updateColumnNum(d->position());
}

void PhotoPaneController::onClose()
{
    bus().off(Events::columnNumChanged, m_columnNumChanged);
    bus().off(Events::notificationCreated, m_notification);
    bus().off(Events::refreshProject, m_refresh);
    if (!uploadEvent().isEmpty())
        bus().off(uploadEvent(), m_uploadSuccess);
    ++m_generation; // whatever is in flight lands nowhere
}

void PhotoPaneController::updateColumnNum(int position)
{
    const int n = PhotoGridMetrics::columnNumFor(position);
    // Slider moves that give the same column count cause no redraw.
    if (n == m_columnNum)
        return;
    m_columnNum = n;
    update();
}

// Replaces the list with the page at offset 0. Several calls may overlap: each takes a new
// generation, and only the newest may write its result. If loads 3 and 4 are both in flight, the
// reply to 3 finds m_generation at 4 and leaves without touching any state, whichever comes first.
QCoro::Task<> PhotoPaneController::loadPhotos()
{
    const quint64 generation = ++m_generation;
    QPointer<PhotoPaneController> self(this);
    const std::optional<RecordList<PhotoDraft>> page = co_await fetchPage(0);
    if (!self || self->isClosed() || generation != self->m_generation)
        co_return;
    self->m_isLoading = false;
    // A failed load leaves m_photos, the selection and m_leftOut as they were, so the offset for
    // the next page still fits the list shown.
    if (!page) {
        self->m_loadFailed = true;
        self->update();
        co_return;
    }
    self->m_loadFailed = false;
    self->m_photos = *page;
    self->m_leftOut = page->unreadable;
    UnreadableNotice::tell(*self, page->unreadable);
    // Counted here and not in loadMore(), because appending a page must not send the grid back to
    // the top.
    ++self->m_landed;
    self->touchList();
    // Has to come before pruneSelection(): a subclass may rebuild its shown list in afterLoad(),
    // and pruning against the old one would keep ids that are no longer visible.
    self->afterLoad();
    self->pruneSelection();
    self->update();
}

// Appends the next page. It remembers the current generation without raising it, so a reload
// outdates this page but this page never outdates a reload.
QCoro::Task<> PhotoPaneController::loadMore()
{
    if (!isPaged() || m_isLoadingMore || m_isLoading)
        co_return;
    m_isLoadingMore = true;
    const quint64 generation = m_generation;
    QPointer<PhotoPaneController> self(this);
    // The service counts the photos it sent that could not be read too.
    const std::optional<RecordList<PhotoDraft>> page = co_await fetchPage(m_photos.size() + m_leftOut);
    if (!self || self->isClosed())
        co_return;
    // Cleared before the page is judged. If a dropped or failed page left it set, the check at the
    // top would refuse every later page.
    self->m_isLoadingMore = false;
    // A reload landed or started meanwhile: this page belongs to an older list.
    if (generation != self->m_generation || !page) {
        self->update();
        co_return;
    }
    // Added up here, while a reload sets it afresh. With 48 readable and 2 unreadable photos in
    // the first page the next offset is 48 + 2 = 50; if the second brings 49 and 1, it becomes 97
    // + 3 = 100.
    self->m_leftOut += page->unreadable;
    UnreadableNotice::tell(*self, page->unreadable);
    QSet<qint64> have;
    for (const PhotoDraft &p : std::as_const(self->m_photos))
        have.insert(p.id);
    for (const PhotoDraft &p : *page) {
        // An upload appended meanwhile shifts the offsets: never the same photo twice.
        if (!have.contains(p.id))
            self->m_photos.append(p);
    }
    self->touchList();
    self->afterLoad();
    self->update();
}

void PhotoPaneController::onReachedEnd()
{
    // loadMore() is virtual, so this test also covers an override that has no such check of its
    // own.
    if (!m_isLoadingMore)
        loadMore();
}

void PhotoPaneController::addPhotoItem(const PhotoDraft &photo)
{
    // A reload may already have brought the uploaded photo before its event arrives.
    for (const PhotoDraft &p : std::as_const(m_photos)) {
        if (p.id == photo.id)
            return;
    }
    m_photos.append(photo);
    touchList();
    afterLoad();
    update();
}

void PhotoPaneController::syncProjectLog(const QList<Noti> &notifications)
{
    for (const Noti &n : notifications) {
        bool ok = false;
        // Several matching notifications in one batch cause a single reload, hence the return. ok
        // is tested after the comparison because toLongLong() sets it there; text that is no
        // number reads as 0.
        if (n.type == 1 && n.action == 1 && n.targetId.toLongLong(&ok) == projectId && ok) {
            loadPhotos();
            return;
        }
    }
}

// Compares with the shown ids, not the loaded ones, so a photo hidden by a filter also leaves the
// selection.
void PhotoPaneController::pruneSelection()
{
    m_selection.prune(shownIds());
}

void PhotoPaneController::select(int index)
{
    m_selection.select(shownIds(), index);
    m_drawerIndex = 1;
    update();
}

void PhotoPaneController::selectMulti(int index)
{
    m_selection.toggle(shownIds(), index);
    // Toggling can remove the last chosen photo, so the drawer goes back to 0 when nothing is
    // left. The other selecting methods set it to 1 directly.
    m_drawerIndex = m_selection.isEmpty() ? 0 : 1;
    update();
}

void PhotoPaneController::selectContinuously(int index)
{
    m_selection.extendTo(shownIds(), index);
    m_drawerIndex = 1;
    update();
}

void PhotoPaneController::selectRange(int start, int end)
{
    m_selection.selectRange(shownIds(), start, end);
    m_drawerIndex = 1;
    update();
}

void PhotoPaneController::selectAll()
{
    m_selection.selectAll(shownIds());
    m_drawerIndex = 1;
    update();
}

void PhotoPaneController::clearSelect()
{
    m_drawerIndex = 0;
    m_selection.clear();
    update();
}

void PhotoPaneController::changeCtrlKeyPressed(bool pressed)
{
    if (pressed == m_ctrl)
        return;
    m_ctrl = pressed;
    update();
}

void PhotoPaneController::changeDrawerIndex(int index)
{
    m_drawerIndex = index;
    update();
}

void PhotoPaneController::tapCard(int index)
{
    const QList<PhotoDraft> &shown = shownList();
    if (index < 0 || index >= shown.size())
        return;
    // The double tap is told before the keys: Ctrl with a double tap still opens.
    if (m_taps.tap(shown.at(index).id)) {
        // Selects before the signal, so the grid already marks the photo when the gallery is asked
        // for.
        select(index);
        Q_EMIT galleryRequested(index);
        return;
    }
    switch (PhotoKeys::tapFor(HeldKeys::instance())) {
    case PhotoKeys::Tap::Toggle:
        selectMulti(index);
        break;
    case PhotoKeys::Tap::Extend:
        selectContinuously(index);
        break;
    case PhotoKeys::Tap::Select:
        select(index);
        break;
    }
}

// The order matters when several keys are held: select all comes first, so that delete and open
// work on the full selection.
void PhotoPaneController::handleKeys()
{
    const PhotoKeys::Grid keys = PhotoKeys::gridFor(HeldKeys::instance());
    if (keys.selectAll)
        selectAll();
    changeCtrlKeyPressed(keys.ctrl);
    if (keys.remove && canDelete())
        deletePhotos();
    if (keys.open)
        openSelected();
}

void PhotoPaneController::prepareContextMenu(int index)
{
    const QList<PhotoDraft> &shown = shownList();
    if (index < 0 || index >= shown.size())
        return;
    // With cards 2, 5 and 7 chosen, a right-click on 5 keeps all three for the menu; one on 3
    // makes 3 the only choice.
    if (!m_selection.contains(shown.at(index).id))
        select(index);
}

void PhotoPaneController::openSelected()
{
    // Order shown, not order chosen: after choosing card 7 and then card 2, the gallery opens on
    // 2. A negative result means there is nothing to open.
    const int first = PhotoSelection::firstShown(shownIds(), m_selection);
    if (first >= 0)
        Q_EMIT galleryRequested(first);
}

void PhotoPaneController::reportRemoval(const Result<bool> &result)
{
    if (result.code == ResultCode::ok)
        shell().notify(context(), {.title = QStringLiteral("已删除"), .severity = Shell::Severity::Success});
    else if (result.code == kNotRemoved)
        shell().notify(context(), {.title = QStringLiteral("删除失败"), .content = result.message});
    else if (result.code == kPartlyRemoved)
        shell().notify(
            context(),
            {.title = QStringLiteral("部分成功"), .content = result.message, .severity = Shell::Severity::Warning});
}

bool PhotoPaneController::removalLanded(const QString &code) const
{
    return code == ResultCode::ok || code == kPartlyRemoved;
}

// Asks first, then sends one request for the whole selection. On a reply that changed the list,
// the selection goes, the list is corrected and the other parts of the program are told through
// the bus.
QCoro::Task<> PhotoPaneController::deletePhotos()
{
    QPointer<PhotoPaneController> self(this);
    const bool confirmed = co_await shell().confirm(
        context(), {.title = QStringLiteral("确定删除吗？"), .content = QStringLiteral("注意：删除后无法找回！")});
    if (!self || self->isClosed() || !confirmed)
        co_return;
    Shell::Loading loading = self->shell().showLoading(self->context());
    if (self->m_selection.isEmpty())
        co_return;
    // Taken after the dialog, so it reflects the selection at that moment, and copied, so that
    // choosing other photos during the request does not alter which ones are removed below.
    const QList<qint64> ids = self->m_selection.ids();
    const Result<bool> result = co_await self->removeCall(ids);
    if (!self || self->isClosed())
        co_return;
    loading.hide();
    self->reportRemoval(result);
    if (!self->removalLanded(result.code))
        co_return;
    self->m_selection.clear();
    self->m_drawerIndex = 0;
    if (result.code == kPartlyRemoved) {
        // Some of the photos are still there: the list as the service has it now.
        self->loadPhotos();
    } else {
        const QSet<qint64> gone(ids.cbegin(), ids.cend());
        // Done locally, which keeps the pages already loaded. The next offset shrinks with the
        // list: 100 loaded photos less 3 deleted makes loadMore() ask from 97, plus any unreadable
        // ones, as the service's list has moved up too.
        self->m_photos.removeIf([&gone](const PhotoDraft &p) { return gone.contains(p.id); });
        self->touchList();
        self->afterLoad();
        // Only loaded drafts were removed, and the service may hold further pages, so an emptied
        // list is asked for again.
        if (self->m_photos.isEmpty() && self->kind() == Kind::Drafts)
            self->loadPhotos();
    }
    self->update();
    const qint64 id = self->projectId;
    bus().emit(Events::projectUpdated, valueMap(id));
    bus().emit(Events::storageUpdated);
}

// The photo comes by value because the coroutine outlives the call, and a reference into the list
// could dangle after a reload.
QCoro::Task<> PhotoPaneController::setCover(PhotoDraft photo)
{
    QPointer<PhotoPaneController> self(this);
    // Copied before the wait, since the event at the end needs the id even if the controller is
    // gone by then.
    const qint64 id = projectId;
    const bool ok = co_await ProjectService::setCover(id, photo.url);
    if (self) {
        if (ok)
            self->shell().notify(self->context(),
                                 {.title = QStringLiteral("设置成功"), .severity = Shell::Severity::Success});
        else
            self->shell().notify(self->context(), {.title = QStringLiteral("设置失败，请稍后再试")});
    }
    if (ok)
        bus().emit(Events::projectUpdated, valueMap(id));
}

QCoro::Task<> PhotoPaneController::setCoverFromMenu(int index)
{
    // A copy, so the list may change while the request runs. With coverIsFirstSelected() the index
    // is ignored and the photo chosen earliest is taken, which need not be the first in the grid.
    std::optional<PhotoDraft> photo;
    if (coverIsFirstSelected()) {
        const QList<PhotoDraft> chosen = selectedPhotos();
        if (!chosen.isEmpty())
            photo = chosen.first();
    } else if (index >= 0 && index < shownList().size()) {
        photo = shownList().at(index);
    }
    if (photo)
        co_await setCover(*photo);
}

// Changes only the loaded records and sends no request; ids that are not loaded are passed over.
// The version moves because a shown record can change without the list growing or shrinking.
void PhotoPaneController::setRecommendFlag(const QList<qint64> &ids, qint64 value)
{
    const QSet<qint64> set(ids.cbegin(), ids.cend());
    for (PhotoDraft &p : m_photos) {
        if (set.contains(p.id))
            p.isRecommend = value;
    }
    touchList();
    update();
}

void PhotoPaneController::reloadAfterRemoval()
{
    m_selection.clear();
    m_drawerIndex = 0;
    // Shows the cleared selection and drawer now; the list follows when the reload lands.
    update();
    loadPhotos();
}

// Goes from the exact types to the loosest, as an event may carry a ready record, a JSON object or
// something convertible to a map. For anything else it returns nothing, and the upload listener
// then adds no photo.
std::optional<PhotoDraft> PhotoPaneController::photoOf(const QVariant &value) const
{
    if (value.metaType() == QMetaType::fromType<PhotoDraft>())
        return value.value<PhotoDraft>();
    if (value.metaType() == QMetaType::fromType<QJsonObject>())
        return PhotoDraft::fromJson(value.toJsonObject());
    if (value.canConvert<QVariantMap>())
        return PhotoDraft::fromJson(QJsonObject::fromVariantMap(value.toMap()));
    return std::nullopt;
}
