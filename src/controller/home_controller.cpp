#include "controller/home_controller.h"

#include "platform/clock.h"
#include "platform/kv_store.h"
#include "routes.h"

#include <QWidget>

// The loads and timers are filled in with the home page; this is the frame
// the shell needs: the sign-out, the index and the version test.

HomeController::HomeController(QWidget *homeView)
{
    setContext(homeView);
}

HomeController::~HomeController() = default;

void HomeController::onInit() {}
void HomeController::onReady() {}
void HomeController::onClose() {}

QCoro::Task<> HomeController::loadPhotog()
{
    co_return;
}

QCoro::Task<> HomeController::loadPhotogHome()
{
    co_return;
}

QCoro::Task<> HomeController::loadMp()
{
    co_return;
}

QCoro::Task<> HomeController::loadVersion()
{
    co_return;
}

QCoro::Task<bool> HomeController::savePhotogHome(QJsonObject change)
{
    Q_UNUSED(change);
    co_return false;
}

QCoro::Task<> HomeController::checkVersion(bool silent)
{
    Q_UNUSED(silent);
    co_return;
}

void HomeController::syncProjectLogs() {}

QCoro::Task<> HomeController::showLogBar(Noti noti)
{
    Q_UNUSED(noti);
    co_return;
}

void HomeController::refreshFestivity() {}

QCoro::Task<> HomeController::loadFestivity()
{
    co_return;
}

void HomeController::changeIndex(int newIndex)
{
    if (newIndex == 2)
        return; // the group header is never selected
    index = newIndex;
    update();
}

bool HomeController::hasNewerVersion() const
{
    bool ok = false;
    const qint64 installed = KvStore::instance().text(QStringLiteral("version")).toLongLong(&ok);
    return version && ok && installed < version->version;
}

void HomeController::logout()
{
    Routes::signOut(context());
}

QWidget *HomeController::homeView() const
{
    return qobject_cast<QWidget *>(context());
}

bool HomeController::isPolling() const
{
    return m_notificationTimer && m_notificationTimer->isActive();
}
