#include "controller/storage/storage_renewal_controller.h"

#include "service/storage_pack_service.h"

namespace {
constexpr qint64 kPaidType = 3, kPaidAction = 3;
} // namespace

StorageRenewalController::StorageRenewalController(qint64 myPackId, QObject *view)
    : m_myPackId(myPackId)
{
    setContext(view);
}

void StorageRenewalController::onInit()
{
    loadPack();
    m_notices.start(this, &StorageRenewalController::syncNotification);
}

void StorageRenewalController::onClose()
{
    m_notices.stop();
}

QCoro::Task<> StorageRenewalController::loadPack()
{
    QPointer<StorageRenewalController> self(this);
    std::optional<MyStoragePack> pack = co_await StoragePackService::getInfo(m_myPackId);
    if (!self || isClosed())
        co_return;
    m_myPack = std::move(pack);
    calPrice();
    update();
}

QCoro::Task<> StorageRenewalController::calPrice()
{
    if (!m_myPack)
        co_return;
    QPointer<StorageRenewalController> self(this);
    const std::optional<QString> code = co_await StoragePackService::getRenewalPayCode(m_myPackId);
    if (!self || isClosed() || !code || code->isEmpty())
        co_return;
    m_payUrl = code;
    update();
}

void StorageRenewalController::syncNotification(const QList<Noti> &list)
{
    if (!isClosed() && !m_paid && m_myPack && Noti::contains(list, kPaidType, kPaidAction))
        confirmPaid();
}

QCoro::Task<> StorageRenewalController::confirmPaid()
{
    if (m_checking) {
        m_recheck = true;
        co_return;
    }
    QPointer<StorageRenewalController> self(this);
    m_checking = true;
    const qint64 endBefore = m_myPack->endTime;
    bool found = false;
    do {
        m_recheck = false;
        const std::optional<MyStoragePack> now = co_await StoragePackService::getInfo(m_myPackId);
        if (!self || isClosed())
            co_return;
        found = now && now->endTime > endBefore;
        if (found)
            m_myPack = now;
    } while (!found && m_recheck);
    m_checking = false;
    if (!found)
        co_return;
    m_paid = true;
    update();
    Q_EMIT paid();
}
