/*
 * Renews one held pack by pay code and takes a later end time as proof of payment. loadPack()
 * fills m_myPack, then calPrice() asks for the code; a payment notice starts m_confirm, which
 * reads the pack again through showsPayment(). The loaded pack is also the baseline for that
 * comparison, so neither the code request nor the confirmation starts without it.
 */
#include "controller/storage/storage_renewal_controller.h"

#include "controller/recheck.h"
#include "service/storage_pack_service.h"

namespace {
constexpr qint64 kPaidType = 3, kPaidAction = 3;
} // namespace

StorageRenewalController::StorageRenewalController(qint64 myPackId, QObject *view)
    : m_myPackId(myPackId)
    , m_confirm(new Recheck([this] { return showsPayment(); }, Recheck::afterNotice(), this))
{
    setContext(view);
    connect(m_confirm, &Recheck::confirmed, this, [this] {
        // The view is refreshed to the paid stage before paid() tells the dialog to close.
        update();
        Q_EMIT paid();
    });
    connect(m_confirm, &Recheck::gaveUp, this, &Controller::update);
}

void StorageRenewalController::onInit()
{
    loadPack();
    m_notices.start(this, &StorageRenewalController::syncNotification);
}

void StorageRenewalController::onClose()
{
    m_notices.stop();
    m_confirm->stop();
}

bool StorageRenewalController::isPaid() const
{
    return m_confirm->state() == Recheck::State::Confirmed;
}

PayStage StorageRenewalController::payStage() const
{
    return payStageOf(m_confirm->state(), m_payUrl.has_value(), m_codeFailed);
}

QCoro::Task<> StorageRenewalController::loadPack()
{
    if (m_loadingPack)
        co_return; // the load on its way answers this ask too
    QPointer<StorageRenewalController> self(this);
    m_loadingPack = true;
    m_loadFailed = false;
    update();
    std::optional<MyStoragePack> pack = co_await StoragePackService::getInfo(m_myPackId);
    if (!self || isClosed())
        co_return;
    m_loadingPack = false;
    if (!pack) {
        // Said with "重试" rather than left a blank dialog.
        m_loadFailed = true;
        update();
        co_return;
    }
    m_myPack = std::move(pack);
    // Must follow the assignment above, as calPrice() returns at once while m_myPack is empty.
    calPrice();
    update();
}

void StorageRenewalController::retryLoad()
{
    if (!m_myPack)
        loadPack();
}

QCoro::Task<> StorageRenewalController::calPrice()
{
    if (!m_myPack || m_asking)
        co_return;
    QPointer<StorageRenewalController> self(this);
    m_asking = true;
    // Clearing the flag moves the stage from CodeFailed back to Waiting while the new request
    // runs.
    m_codeFailed = false;
    update();
    const std::optional<QString> code = co_await StoragePackService::getRenewalPayCode(m_myPackId);
    if (!self || isClosed())
        co_return;
    m_asking = false;
    // An empty code counts as a failure, the same as no answer, so the dialog offers to ask again.
    if (code && !code->isEmpty())
        m_payUrl = code;
    else
        m_codeFailed = true; // said in place of the ring, with a way to ask again
    update();
}

void StorageRenewalController::retryPayCode()
{
    if (!m_payUrl)
        calPrice();
}

void StorageRenewalController::syncNotification(const QList<Noti> &list)
{
    // The test of m_myPack also protects showsPayment(), which reads its end time without
    // checking.
    if (isClosed() || isPaid() || !m_myPack || !Noti::contains(list, kPaidType, kPaidAction))
        return;
    m_confirm->start();
    update();
}

QCoro::Task<bool> StorageRenewalController::showsPayment()
{
    QPointer<StorageRenewalController> self(this);
    // Copied before the wait so the comparison uses the end known when this reading began. From
    // 1000, an answer of 1000 is no proof yet, while 5000 confirms the renewal.
    const qint64 endBefore = m_myPack->endTime;
    const std::optional<MyStoragePack> now = co_await StoragePackService::getInfo(m_myPackId);
    if (!self || isClosed() || !now || now->endTime <= endBefore)
        co_return false;
    // Stored before success is reported, so the refresh on confirmation already finds the new end
    // time.
    m_myPack = now;
    co_return true;
}
