/*
 * Shows each pick at once and then sends it to the server, one request at a time per draft. Taps
 * on a draft form a chain: each waits for the Once of the tap before it, sends its state, then
 * fires its own. m_sync keeps a draft's chain until its last tap has finished, and m_waits lets
 * closing or destruction release the taps still waiting. After a successful submit, refreshData
 * reads the project again and loadPhotos restarts the list.
 */
#include "controller/pick/project_local_select_controller.h"

#include "service/photo_draft_service.h"
#include "service/project_service.h"

ProjectLocalSelectController::ProjectLocalSelectController(Project project, QObject *view)
    : DraftPagesController(std::move(project), nullptr)
{
    setContext(view);
}

ProjectLocalSelectController::~ProjectLocalSelectController()
{
    // Taps still waiting for an earlier request must not wait for ever.
    for (const Once<bool> &wait : std::as_const(m_waits))
        wait.fire(false);
}

QCoro::Task<std::optional<QList<PhotoDraft>>> ProjectLocalSelectController::fetchPage(qint64 offset)
{
    std::optional<QList<PhotoDraft>> page = co_await PhotoDraftService::getPage(m_project.id, offset);
    co_return page;
}

void ProjectLocalSelectController::onInit()
{
    loadPhotos();
}

void ProjectLocalSelectController::onClose()
{
    // Releases the taps that check has parked behind an earlier one; they test isClosed() before
    // sending.
    for (const Once<bool> &wait : std::as_const(m_waits))
        wait.fire(false);
}

QCoro::Task<> ProjectLocalSelectController::loadPhotos()
{
    // Raising the counter also makes a loadMore already under way drop its page, whose offset
    // belonged to the old list.
    const quint64 generation = ++m_generation;
    QPointer self(this);
    std::optional<QList<PhotoDraft>> page = co_await fetchPage(0);
    if (!self || generation != m_generation)
        co_return;
    if (!page) {
        // A failed load keeps what the grid shows and offers to try again.
        reportLoadFailure();
        co_return;
    }
    m_photoList = std::move(*page);
    update();
}

void ProjectLocalSelectController::reportLoadFailure()
{
    QPointer self(this);
    // The button may be pressed after this controller has closed or gone, so the action tests for
    // both.
    shell().notify(context(),
                   {.title = QStringLiteral("照片加载失败"), .actionText = QStringLiteral("重试"), .onAction = [self] {
                        if (self && !self->isClosed())
                            self->loadPhotos();
                    }});
}

// The old status is not compared, so this may be called only when the status really changes;
// otherwise the count drifts.
void ProjectLocalSelectController::adjustCount(qint64 newStatus)
{
    m_project.draftPhotoSelectCount += newStatus == 1 ? 1 : -1;
}

// Say a draft at 0 is tapped twice. The first tap sends 1, the second waits and then sends 0. If
// the first succeeds and the second fails, confirmed is 1 and local 0, so the draft returns to 1
// and the count rises again. If both fail, local already equals confirmed and nothing is put back.
QCoro::Task<bool> ProjectLocalSelectController::check(QObject *context, PhotoDraft draft)
{
    const qint64 id = draft.id;
    auto it = m_sync.find(id);
    if (it == m_sync.end()) {
        // A draft the grid has not loaded (picked in the picks-only gallery)
        // is still sent: the count must follow the server.
        const PhotoDraft *known = findDraft(id);
        PickSync fresh;
        fresh.local = known ? known->status : draft.status;
        fresh.confirmed = fresh.local;
        // An already fired tail lets the first tap of a chain go out without waiting.
        fresh.tail.fire(true);
        it = m_sync.insert(id, fresh);
    }
    const qint64 next = it->local == 1 ? 0 : 1;
    it->local = next;
    const quint64 tap = ++it->taps;
    // The old tail is copied before it is replaced, or this tap would wait for itself.
    const Once<bool> previous = it->tail;
    const Once<bool> mine;
    it->tail = mine;
    // Drops the finished entries, so the list does not grow with every tap.
    m_waits.removeIf([](const Once<bool> &w) { return w.isDone(); });
    m_waits << mine;
    if (PhotoDraft *d = draftById(id))
        d->status = next;
    adjustCount(next);
    update();

    QPointer self(this);
    if (!previous.isDone())
        co_await previous;
    if (!self || isClosed()) {
        mine.fire(false);
        co_return false;
    }
    // Read again after the wait, since setNotes may have changed tags or remark meanwhile. The
    // status is this tap's own, because the list may already show a later tap's.
    PhotoDraft sent = draft;
    if (const PhotoDraft *d = findDraft(id))
        sent = *d;
    sent.status = next;
    const Result<bool> reply = co_await PhotoDraftService::check(sent);
    if (!self) {
        mine.fire(false);
        co_return false;
    }
    const bool ok = reply.isOk() && reply.data.value_or(false);
    // Other taps may have inserted or erased entries during the request, so the old iterator
    // cannot be used.
    it = m_sync.find(id);
    const bool last = it != m_sync.end() && it->taps == tap;
    if (ok) {
        if (it != m_sync.end())
            it->confirmed = next;
        shell().notify(context, {.title = next == 1 ? QStringLiteral("已选择") : QStringLiteral("已取消"),
                                 .severity = Shell::Severity::Success});
    } else {
        shell().notify(context, {.title = QStringLiteral("选择失败："), .content = reply.message});
        // A later tap carries on from here; otherwise the draft goes back to
        // what the server holds.
        if (last && it->local != it->confirmed) {
            it->local = it->confirmed;
            if (PhotoDraft *d = draftById(id))
                d->status = it->confirmed;
            adjustCount(it->confirmed);
            update();
        }
    }
    // Only the last tap may end the chain, as later ones still need its confirmed state and tap
    // count. The next tap starts afresh from the list's status.
    if (last)
        m_sync.erase(it);
    // Fired last, so the next tap resumes with confirmed and the list already settled.
    mine.fire(ok);
    co_return ok;
}

QCoro::Task<bool> ProjectLocalSelectController::submit(QObject *context)
{
    Shell::Loading loading = shell().showLoading(context);
    QPointer self(this);
    const Result<bool> reply = co_await ProjectService::submitStatus(m_project.id);
    if (!self)
        co_return false;
    if (reply.isOk() && reply.data.value_or(false)) {
        // Awaited before the loading dialog is hidden, so the dialog also covers the reload.
        co_await refreshData();
        if (!self)
            co_return false;
    }
    loading.hide();
    if (reply.isOk())
        co_return reply.data.value_or(false);
    shell().notify(context, {.title = reply.message});
    co_return false;
}

QCoro::Task<> ProjectLocalSelectController::refreshData()
{
    QPointer self(this);
    const std::optional<Project> fresh = co_await ProjectService::getInfo(m_project.id);
    if (!self)
        co_return;
    // A failed read keeps the old project; the drafts are loaded again either way.
    if (fresh)
        m_project = *fresh;
    update();
    co_await loadPhotos();
}
