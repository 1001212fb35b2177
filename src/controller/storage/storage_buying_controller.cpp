/*
 * Sells storage packs by pay code and decides from the held packs whether a purchase went through.
 * Loading the packs on sale leads to calPrice(), which sets m_payUrl for the selected card from
 * the cache or the service. Meanwhile takeSnapshot() records what was held beforehand; a payment
 * notice starts m_confirm, whose check, showsPayment(), compares a new reading with that record.
 * The object may be gone when an awaited answer arrives, so `self` is tested before members are
 * touched.
 */
#include "controller/storage/storage_buying_controller.h"

#include "controller/recheck.h"
#include "controller/unreadable_notice.h"
#include "service/storage_pack_service.h"

namespace {
constexpr qint64 kPaidType = 3, kPaidAction = 3;
} // namespace

StorageBuyingController::StorageBuyingController(QObject *view)
    : m_confirm(new Recheck([this] { return showsPayment(); }, Recheck::afterNotice(), this))
{
    setContext(view);
    connect(m_confirm, &Recheck::confirmed, this, [this] {
        update();
        Q_EMIT paid();
    });
    connect(m_confirm, &Recheck::gaveUp, this, &Controller::update);
}

void StorageBuyingController::onInit()
{
    // Both calls run only to their first co_await here, so the snapshot does not wait for the
    // packs on sale.
    loadPacks();
    takeSnapshot();
    m_notices.start(this, &StorageBuyingController::syncNotification);
}

void StorageBuyingController::onClose()
{
    m_notices.stop();
    m_confirm->stop();
}

bool StorageBuyingController::isPaid() const
{
    return m_confirm->state() == Recheck::State::Confirmed;
}

PayStage StorageBuyingController::payStage() const
{
    const StoragePack *pack = selected();
    // Failure is kept per pack: a code that failed for pack 7 does not mark pack 9 as failed once
    // that card is selected.
    return payStageOf(m_confirm->state(), m_payUrl.has_value(), pack && m_codeFailed.contains(pack->id));
}

const StoragePack *StorageBuyingController::selected() const
{
    // Null for an empty list, where index 0 is not below size 0. The pointer refers into m_packs
    // and must not be used after the list is replaced, so calPrice() copies the id before it
    // waits.
    return m_index >= 0 && m_index < m_packs.size() ? &m_packs.at(m_index) : nullptr;
}

QCoro::Task<> StorageBuyingController::loadPacks()
{
    if (m_loadingPacks)
        co_return; // the load on its way answers this ask too
    QPointer<StorageBuyingController> self(this);
    m_loadingPacks = true;
    m_loadFailed = false;
    update();
    std::optional<RecordList<StoragePack>> packs = co_await StoragePackService::readList();
    if (!self || isClosed())
        co_return;
    m_loadingPacks = false;
    if (!packs) {
        // Said with "重试" rather than left a blank dialog.
        m_loadFailed = true;
        update();
        co_return;
    }
    UnreadableNotice::tell(*this, packs->unreadable);
    m_packs = std::move(*packs);
    // Keeps the selection inside a shorter list: index 4 with 3 packs becomes 2. The inner max
    // keeps the upper bound at 0 for an empty list, as std::clamp needs bounds in order.
    m_index = std::clamp(m_index, 0, std::max(0, int(m_packs.size()) - 1));
    calPrice();
    update();
}

void StorageBuyingController::retryLoad()
{
    loadPacks();
}

QCoro::Task<> StorageBuyingController::calPrice()
{
    QPointer<StorageBuyingController> self(this);
    const StoragePack *pack = selected();
    if (!pack)
        co_return;
    const qint64 packId = pack->id;
    const QString key = cacheKey(packId);
    // Clears the previous card's code when this pack has none cached, so a code never stands under
    // the wrong pack.
    m_payUrl = m_payUrlCache.contains(key) ? std::optional<QString>(m_payUrlCache.value(key)) : std::nullopt;
    // Returning to a card whose request is still on its way sends no second one.
    const bool ask = !m_payUrl && !m_asking.contains(packId);
    if (ask) {
        m_asking.insert(packId);
        m_codeFailed.remove(packId);
    }
    update();
    if (!ask)
        co_return;
    const std::optional<QString> code = co_await StoragePackService::getPayCode(packId);
    if (!self || isClosed())
        co_return;
    m_asking.remove(packId);
    if (!code || code->isEmpty()) {
        // Said in place of the ring, with a way to ask again.
        m_codeFailed.insert(packId);
    } else {
        // Kept for its own pack whichever card is selected by now.
        m_payUrlCache.insert(key, *code);
        // If pack B was selected while A's code was on its way, A's code goes to the cache only
        // and B's display stays as it is.
        if (const StoragePack *now = selected(); now && now->id == packId)
            m_payUrl = code;
        // A snapshot that failed is taken again before this code can be paid.
        if (!m_heldBefore && !m_snapshotting)
            takeSnapshot();
    }
    update();
}

void StorageBuyingController::retryPayCode()
{
    calPrice();
}

void StorageBuyingController::select(int index)
{
    if (index < 0 || index >= m_packs.size())
        return;
    m_index = index;
    calPrice();
    update();
}

QCoro::Task<> StorageBuyingController::takeSnapshot()
{
    QPointer<StorageBuyingController> self(this);
    m_snapshotting = true;
    const std::optional<RecordList<MyStoragePack>> held = co_await StoragePackService::readMyList();
    if (!self)
        co_return;
    m_snapshotting = false;
    // The first successful reading stays the baseline; a later one could already include the
    // purchase and hide it from showsPayment().
    if (!held || m_heldBefore)
        co_return;
    QHash<qint64, qint64> before;
    for (const MyStoragePack &p : *held)
        before.insert(p.id, p.endTime);
    m_heldBefore = std::move(before);
}

void StorageBuyingController::syncNotification(const QList<Noti> &list)
{
    if (isClosed() || isPaid() || !Noti::contains(list, kPaidType, kPaidAction))
        return;
    m_confirm->start();
    update();
}

QCoro::Task<bool> StorageBuyingController::showsPayment()
{
    QPointer<StorageBuyingController> self(this);
    const std::optional<RecordList<MyStoragePack>> held = co_await StoragePackService::readMyList();
    // Without a list from before, a pack held now proves nothing.
    if (!self || isClosed() || !held || !m_heldBefore)
        co_return false;
    for (const MyStoragePack &p : *held) {
        if (!m_payUrlCache.contains(cacheKey(p.pack.id)))
            continue; // no code of that pack was shown here
        // `p.id` is the held pack, `p.pack.id` the pack on sale. With held pack 12 ending at 1000
        // in the snapshot, an end of 1000 proves nothing, an end of 2000 shows a payment, and so
        // does a held pack 13 that the snapshot lacks.
        const auto before = m_heldBefore->constFind(p.id);
        if (before == m_heldBefore->cend() || p.endTime > *before)
            co_return true;
    }
    co_return false;
}
