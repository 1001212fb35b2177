#include "controller/wallet/bind_account_controller.h"

#include "controller/controller_registry.h"
#include "controller/home_controller.h"
#include "service/photog_service.h"

namespace {
constexpr qint64 kBoundType = 4, kBoundAction = 4;

// The photographer as the home controller holds it, read again now; the
// service's record when there is no home controller.
QCoro::Task<std::optional<Photog>> reloadPhotog()
{
    if (QPointer<HomeController> home = ControllerRegistry::instance().find<HomeController>()) {
        co_await home->loadPhotog();
        co_return home ? home->photog() : std::nullopt;
    }
    co_return co_await PhotogService::getInfo();
}
} // namespace

BindAccountController::BindAccountController(QObject *view)
{
    setContext(view);
    if (const HomeController *home = ControllerRegistry::instance().find<HomeController>(); home && home->photog()) {
        m_accountBefore = home->photog()->wallet.account.value_or(QString());
        m_nameBefore = home->photog()->wallet.name.value_or(QString());
    }
}

void BindAccountController::onInit()
{
    loadCodeUrl();
    m_notices.start(this, &BindAccountController::syncNotification);
}

void BindAccountController::onClose()
{
    m_notices.stop();
}

QCoro::Task<> BindAccountController::loadCodeUrl()
{
    QPointer<BindAccountController> self(this);
    std::optional<QString> code = co_await PhotogService::getCodeToBind();
    if (!self || isClosed() || !code)
        co_return;
    m_codeUrl = std::move(code);
    update();
}

void BindAccountController::syncNotification(const QList<Noti> &list)
{
    if (!isClosed() && !m_bound && Noti::contains(list, kBoundType, kBoundAction))
        confirmBound();
}

QCoro::Task<> BindAccountController::confirmBound()
{
    if (m_checking) {
        m_recheck = true;
        co_return;
    }
    QPointer<BindAccountController> self(this);
    m_checking = true;
    bool found = false;
    do {
        m_recheck = false;
        const std::optional<Photog> photog = co_await reloadPhotog();
        if (!self || isClosed())
            co_return;
        if (photog && photog->wallet.hasWxAccount()) {
            const QString account = photog->wallet.account.value_or(QString());
            const QString name = photog->wallet.name.value_or(QString());
            found = account != m_accountBefore || name != m_nameBefore;
        }
    } while (!found && m_recheck);
    m_checking = false;
    if (!found)
        co_return;
    m_bound = true;
    update();
    Q_EMIT bound();
}
