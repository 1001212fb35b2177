/*
 * Runs the dialog's two independent tracks: fetching the code to scan, and waiting for the account
 * to appear. A matching notice proves nothing by itself; it starts m_confirm, which calls
 * showsAccount() to read the photographer again. The outcome lives in m_confirm's state, which
 * isBound() and isUnconfirmed() read, so no separate flag can disagree with it.
 */
#include "controller/wallet/bind_account_controller.h"

#include "controller/controller_registry.h"
#include "controller/home_controller.h"
#include "controller/recheck.h"
#include "service/photog_service.h"

namespace {
constexpr qint64 kBoundType = 4, kBoundAction = 4;

// The photographer as the home controller holds it, read again now; the
// service's record when there is no home controller.
QCoro::Task<std::optional<Photog>> reloadPhotog()
{
    if (QPointer<HomeController> home = ControllerRegistry::instance().find<HomeController>()) {
        co_await home->loadPhotog();
        // The home controller may be destroyed during the await, so the QPointer is tested again
        // before its photographer is read.
        co_return home ? home->photog() : std::nullopt;
    }
    co_return co_await PhotogService::getInfo();
}
} // namespace

BindAccountController::BindAccountController(QObject *view)
    : m_confirm(new Recheck([this] { return showsAccount(); }, Recheck::afterNotice(), this))
{
    setContext(view);
    connect(m_confirm, &Recheck::confirmed, this, [this] {
        update();
        Q_EMIT bound();
    });
    connect(m_confirm, &Recheck::gaveUp, this, &Controller::update);
}

void BindAccountController::onInit()
{
    // Taken from what home already holds, before notices start, so a new binding cannot pass for
    // the earlier one.
    if (const HomeController *home = ControllerRegistry::instance().find<HomeController>();
        home && home->photog() && home->photog()->wallet.hasWxAccount())
        m_accountBefore = home->photog()->wallet.account;
    loadCodeUrl();
    m_notices.start(this, &BindAccountController::syncNotification);
}

bool BindAccountController::isBound() const
{
    return m_confirm->state() == Recheck::State::Confirmed;
}

bool BindAccountController::isUnconfirmed() const
{
    return m_confirm->state() == Recheck::State::GaveUp;
}

void BindAccountController::onClose()
{
    m_notices.stop();
    m_confirm->stop();
}

QCoro::Task<> BindAccountController::loadCodeUrl()
{
    QPointer<BindAccountController> self(this);
    std::optional<QString> code = co_await PhotogService::getCodeToBind();
    // Without a code, m_codeUrl stays empty and the view is not updated.
    if (!self || isClosed() || !code)
        co_return;
    m_codeUrl = std::move(code);
    update();
}

void BindAccountController::syncNotification(const QList<Noti> &list)
{
    // Once bound, a repeated notice must not restart the check.
    if (isClosed() || isBound() || !Noti::contains(list, kBoundType, kBoundAction))
        return;
    m_confirm->start();
    update();
}

QCoro::Task<bool> BindAccountController::showsAccount()
{
    QPointer<BindAccountController> self(this);
    const std::optional<Photog> photog = co_await reloadPhotog();
    if (!self || isClosed() || !photog || !photog->wallet.hasWxAccount())
        co_return false;
    // With no earlier account this is false, so a first binding never counts as the same account.
    m_sameAccount = m_accountBefore && photog->wallet.account == m_accountBefore;
    co_return true;
}
