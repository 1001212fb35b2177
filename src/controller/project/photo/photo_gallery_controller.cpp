/*
 * Steps through a project's photos in a full view, fetching more as the end comes near and
 * changing or deleting the current one. Kind decides which service is asked and which pane
 * controller is told; Picks has neither a pane nor further pages. toNext(), toPrev() and choose()
 * move m_current and emit currentChanged, and the forward moves call loadMore() when nothing
 * follows. Recommending and deleting go to the service first; the gallery's list and the
 * registered controllers change only after it has accepted.
 */
#include "controller/project/photo/photo_gallery_controller.h"

#include "controller/controller_registry.h"
#include "controller/project/photo/final_controller.h"
#include "controller/project/photo/wait_select_controller.h"
#include "controller/project/project_detail_controller.h"
#include "platform/held_keys.h"
#include "service/photo_draft_service.h"
#include "service/photo_final_service.h"
#include "utils/photo_keys.h"

#include <QPointer>
#include <QSet>
#include <QVariantMap>

namespace {
// Built outside the coroutines: GCC 12 cannot keep an initializer list in a coroutine frame.
QList<qint64> one(qint64 id)
{
    return {id};
}

// Wraps the id under "value", the form in which projectUpdated is sent below.
QVariantMap valueMap(qint64 id)
{
    return {{QStringLiteral("value"), id}};
}
} // namespace

// The index is clamped to the list: 7 with three photos becomes 2, and an empty list gives 0. The
// size comes from m_photos, as the argument has been moved from, so m_photos must be declared
// before m_current.
PhotoGalleryController::PhotoGalleryController(qint64 projectId, QList<PhotoDraft> photos, int index, Kind kind,
                                               QObject *context)
    : m_projectId(projectId)
    , m_kind(kind)
    , m_photos(std::move(photos))
    , m_current(std::clamp(index, 0, std::max(0, int(m_photos.size()) - 1)))
{
    setContext(context);
}

// Null when the list is empty. The pointer leads into m_photos and does not outlast a change of
// the list, so callers copy what they need before a wait.
const PhotoDraft *PhotoGalleryController::current() const
{
    return m_current >= 0 && m_current < m_photos.size() ? &m_photos.at(m_current) : nullptr;
}

// Looked up on each call and not stored; null if that pane is not registered.
PhotoPaneController *PhotoGalleryController::pane() const
{
    auto &registry = ControllerRegistry::instance();
    const QString tag = idTag(m_projectId);
    if (m_kind == Kind::Finals)
        return registry.find<FinalController>(tag);
    if (m_kind == Kind::Drafts)
        return registry.find<WaitSelectController>(tag);
    return nullptr;
}

bool PhotoGalleryController::toNext()
{
    if (!hasNext())
        return false;
    ++m_current;
    // True for a single step forward or back; choose() and a deletion send false.
    Q_EMIT currentChanged(true);
    update();
    // Asks for more on arriving at the last photo, so the next step can find the page already
    // there.
    if (!hasNext())
        loadMore();
    return true;
}

bool PhotoGalleryController::toPrev()
{
    if (!hasPrev())
        return false;
    --m_current;
    Q_EMIT currentChanged(true);
    update();
    return true;
}

bool PhotoGalleryController::choose(int index)
{
    if (index < 0 || index >= m_photos.size())
        return false;
    // Choosing the current photo again emits nothing and returns false, but at the end of the list
    // it still tries to load more.
    const bool moved = index != m_current;
    m_current = index;
    if (moved)
        Q_EMIT currentChanged(false);
    update();
    if (!hasNext())
        loadMore();
    return moved;
}

QCoro::Task<> PhotoGalleryController::loadMore()
{
    // A second call while one is out would ask for the same offset and is ignored.
    if (m_isLoadingMore || m_kind == Kind::Picks)
        co_return;
    m_isLoadingMore = true;
    QPointer<PhotoGalleryController> self(this);
    Shell::Loading loading = shell().showLoading(context());
    // The number of photos held is the offset: with 40 in the list, the page starting at 40 is
    // requested.
    const qint64 offset = m_photos.size();
    QList<PhotoDraft> page;
    if (m_kind == Kind::Finals) {
        const QList<PhotoFinal> finals = co_await PhotoFinalService::getList(m_projectId, offset);
        for (const PhotoFinal &f : finals)
            page.append(FinalController::asPhoto(f));
    } else {
        page = co_await PhotoDraftService::getList(m_projectId, offset);
    }
    if (!self)
        co_return;
    loading.hide();
    // The server's list may have shifted since the last page, so photos already held are skipped
    // by id.
    QSet<qint64> have;
    for (const PhotoDraft &p : std::as_const(self->m_photos))
        have.insert(p.id);
    for (const PhotoDraft &p : std::as_const(page)) {
        if (!have.contains(p.id))
            self->m_photos.append(p);
    }
    self->m_isLoadingMore = false;
    self->update();
}

QCoro::Task<> PhotoGalleryController::setRecommend(bool on)
{
    const PhotoDraft *photo = current();
    if (!photo || !canRecommend())
        co_return;
    const qint64 id = photo->id;
    // A photo without a project id of its own falls back to the gallery's.
    const qint64 projectId = photo->projectId ? photo->projectId : m_projectId;
    QPointer<PhotoGalleryController> self(this);
    bool ok = false;
    if (on)
        ok = co_await PhotoDraftService::recommend(projectId, one(id));
    else
        ok = co_await PhotoDraftService::unRecommend(projectId, one(id));
    if (!ok)
        co_return;
    if (self) {
        self->shell().notify(self->context(), {.title = on ? QStringLiteral("已推荐") : QStringLiteral("已取消推荐"),
                                               .severity = Shell::Severity::Success});
        // Found again by id, since the list or the current photo may have changed during the
        // request.
        for (PhotoDraft &p : self->m_photos) {
            if (p.id == id)
                p.isRecommend = on ? 1 : 0;
        }
        self->update();
    }
    // The drafts pane holds its own copies, so its flag is set separately. Only locals are used
    // here, so this runs even if the gallery has closed.
    if (auto *drafts = ControllerRegistry::instance().find<WaitSelectController>(idTag(projectId)))
        drafts->setRecommendFlag(one(id), on ? 1 : 0);
}

QCoro::Task<> PhotoGalleryController::toggleRecommend()
{
    if (const PhotoDraft *photo = current())
        co_await setRecommend(photo->isRecommend == 0);
}

QCoro::Task<> PhotoGalleryController::deleteCurrent()
{
    const PhotoDraft *photo = current();
    if (!photo || !canDelete())
        co_return;
    // Copied before the question is asked, so the photo deleted is the one shown when it was
    // asked, even if the gallery moves on.
    const qint64 id = photo->id;
    const qint64 projectId = photo->projectId ? photo->projectId : m_projectId;
    const Kind kind = m_kind;
    QPointer<PhotoGalleryController> self(this);
    const bool confirmed = co_await shell().confirm(
        context(), {.title = QStringLiteral("确定删除吗？"), .content = QStringLiteral("注意：删除后无法找回！")});
    if (!self || !confirmed)
        co_return;
    // Not a conditional expression over two co_awaits: GCC 12 destroys its result twice.
    Result<bool> result;
    if (kind == Kind::Finals)
        result = co_await PhotoFinalService::remove(projectId, one(id));
    else
        result = co_await PhotoDraftService::remove(projectId, one(id));
    // A partial success counts as landed too, so the panes are refreshed after either code.
    const bool landed = result.code == ResultCode::ok || result.code == QLatin1String("0103");
    if (self) {
        if (result.code == ResultCode::ok)
            self->shell().notify(self->context(),
                                 {.title = QStringLiteral("已删除"), .severity = Shell::Severity::Success});
        else if (result.code == QLatin1String("0102"))
            self->shell().notify(self->context(), {.title = QStringLiteral("删除失败"), .content = result.message});
        else if (result.code == QLatin1String("0103"))
            self->shell().notify(
                self->context(),
                {.title = QStringLiteral("部分成功"), .content = result.message, .severity = Shell::Severity::Warning});
    }
    if (!landed)
        co_return;
    auto &registry = ControllerRegistry::instance();
    // The cast gives both branches a common type; the two controller pointers do not convert to
    // each other.
    PhotoPaneController *owner =
        kind == Kind::Finals ? static_cast<PhotoPaneController *>(registry.find<FinalController>(idTag(projectId)))
                             : registry.find<WaitSelectController>(idTag(projectId));
    if (owner)
        owner->reloadAfterRemoval();
    if (auto *detail = registry.find<ProjectDetailController>(idTag(projectId)))
        detail->loadProject();
    bus().emit(Events::projectUpdated, valueMap(projectId));
    if (!self)
        co_return;
    self->m_photos.removeIf([id](const PhotoDraft &p) { return p.id == id; });
    // With the last photo gone there is nothing to show, so the view is asked to close.
    if (self->m_photos.isEmpty()) {
        self->update();
        Q_EMIT self->closeRequested();
        co_return;
    }
    // Deleting the last of five leaves index 4 beyond the end, and it becomes 3. Deleting the
    // current photo further up keeps the index, which then shows the photo that followed.
    if (self->m_current >= self->m_photos.size())
        self->m_current = int(self->m_photos.size()) - 1;
    // Sent even when the index is unchanged, because another photo now stands there.
    Q_EMIT self->currentChanged(false);
    self->update();
}

// Maps the keys held at this moment to one action. Delete and recommend are started without
// waiting for them, and only where the gallery allows them.
void PhotoGalleryController::handleKeys()
{
    switch (PhotoKeys::galleryFor(HeldKeys::instance())) {
    case PhotoKeys::Gallery::Close:
        Q_EMIT closeRequested();
        break;
    case PhotoKeys::Gallery::Prev:
        toPrev();
        break;
    case PhotoKeys::Gallery::Next:
        toNext();
        break;
    case PhotoKeys::Gallery::Remove:
        if (canDelete())
            deleteCurrent();
        break;
    case PhotoKeys::Gallery::ToggleRecommend:
        if (canRecommend())
            toggleRecommend();
        break;
    case PhotoKeys::Gallery::None:
        break;
    }
}
