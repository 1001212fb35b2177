#include "app/routes.h"

#include "controller/controller.h"
#include "page/home_page.h"
#include "page/login_page.h"
#include "page/photog_page.h"
#include "page/widget/navigation/navigator.h"
#include "utils/common_util.h"

namespace Routes {

void install(Navigator &navigator)
{
    navigator.addRoute(QStringLiteral("/"), kHome, [] { return new HomePage; });
    navigator.addRoute(QStringLiteral("/login"), kLogin, [] { return new LoginPage; });
    navigator.addRoute(QStringLiteral("/photog"), kPhotog, [] { return new PhotogPage; });
    navigator.setRedirect(
        [](const QString &location) { return CommonUtil::getLocalPhotog() ? location : QStringLiteral("/login"); });
}

void enterHome()
{
    Navigator *nav = Navigator::root();
    if (!nav)
        return;
    nav->popUntilFirst();
    nav->pushReplacementNamed(kHome);
}

void signOut(QObject *homeContext)
{
    CommonUtil::removeLocalPhotog();
    if (!Controller::isShown(homeContext))
        return; // the next navigation meets the redirect
    enterHome();
}

} // namespace Routes
