/*
 * Keeps a list of held packs in step with the service: loaded at the start, reloaded on payment
 * and quota notices, and shortened in place after a deletion. Overlapping loads are told apart by
 * m_generation, and only the latest one's answer is applied. deletePack() puts the question, the
 * loading ring and the closing notice around removePack(), which does the deletion.
 */
#include "controller/storage/storage_controller.h"

#include "controller/unreadable_notice.h"
#include "platform/clock.h"
#include "service/storage_pack_service.h"

namespace {
constexpr qint64 kPaidType = 3, kPaidAction = 3;
constexpr qint64 kQuotaType = 5, kQuotaAction = 5;
} // namespace

StorageController::StorageController(QObject *view)
{
    setContext(view);
}

void StorageController::onInit()
{
    loadPacks();
    m_notices.start(this, &StorageController::syncNotification);
}

void StorageController::onClose()
{
    m_notices.stop();
}

bool StorageController::isExpired(const MyStoragePack &pack)
{
    // The end itself counts as expired: with an end of 1000, a pack is valid at 999 and expired at
    // 1000.
    return pack.endTime <= Clock::instance().nowMs();
}

const MyStoragePack *StorageController::find(qint64 myPackId) const
{
    // The result points into m_packs, so it must not be used after a co_await, during which a
    // reload may replace the list.
    for (const MyStoragePack &p : m_packs) {
        if (p.id == myPackId)
            return &p;
    }
    return nullptr;
}

QCoro::Task<> StorageController::loadPacks()
{
    QPointer<StorageController> self(this);
    const quint64 generation = ++m_generation;
    m_loading = true;
    RecordList<MyStoragePack> packs = co_await StoragePackService::getMyList();
    // With loads 1 and 2 under way, answer 1 finds the generation at 2 and leaves without clearing
    // m_loading, which still stands for load 2.
    if (!self || generation != self->m_generation)
        co_return;
    m_loading = false;
    UnreadableNotice::tell(*this, packs.unreadable);
    m_packs = std::move(packs);
    update();
}

void StorageController::syncNotification(const QList<Noti> &list)
{
    if (isClosed())
        return;
    if (Noti::contains(list, kPaidType, kPaidAction) || Noti::contains(list, kQuotaType, kQuotaAction))
        loadPacks();
}

QCoro::Task<bool> StorageController::removePack(qint64 myPackId)
{
    QPointer<StorageController> self(this);
    const MyStoragePack *pack = find(myPackId);
    // A reload may have renewed it or taken it away since the row was pressed.
    if (!pack || !isExpired(*pack))
        co_return false;
    const bool removed = co_await StoragePackService::remove(myPackId);
    // The service's result is returned even when the controller is gone, but the list is then left
    // alone.
    if (!self || !removed)
        co_return removed;
    // Searches by id again because the list may have changed during the wait. When a reload has
    // already dropped the pack, nothing is erased and no update is needed.
    const auto gone =
        std::remove_if(m_packs.begin(), m_packs.end(), [myPackId](const MyStoragePack &p) { return p.id == myPackId; });
    if (gone != m_packs.end()) {
        m_packs.erase(gone, m_packs.end());
        update();
    }
    // A reload that left before the deletion may still list the pack: a
    // fresh one supersedes it.
    if (m_loading)
        loadPacks();
    co_return true;
}

QCoro::Task<> StorageController::deletePack(qint64 myPackId)
{
    QPointer<StorageController> self(this);
    const MyStoragePack *pack = find(myPackId);
    if (!pack || !isExpired(*pack))
        co_return;
    const Shell::Confirmation question{.title = QStringLiteral("确定要删除该容量包吗？"),
                                       .content = QStringLiteral("也可以续期继续使用哦")};
    QCoro::Task<bool> asking = shell().confirm(context(), question);
    const bool confirmed = co_await std::move(asking);
    if (!self || !confirmed || !isMounted())
        co_return;
    Shell::Loading loading = shell().showLoading(context());
    // removePack() looks the pack up and tests its expiry again, since a reload may have renewed
    // it while the question was open.
    const bool removed = co_await removePack(myPackId);
    // The ring belongs to this coroutine, not to the controller, so it can be taken down before
    // `self` is tested.
    loading.hide();
    if (self && removed && isMounted())
        shell().notify(context(), {.title = QStringLiteral("已删除"), .severity = Shell::Severity::Success});
}
