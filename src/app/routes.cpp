#include "app/routes.h"

#include "page/home_page.h"
#include "page/login_page.h"
#include "page/photog_page.h"
#include "page/widget/navigation/navigator.h"
#include "service/session.h"

namespace Routes {

void install(Navigator &navigator)
{
    navigator.addRoute(QStringLiteral("/"), kHome, [] { return new HomePage; });
    navigator.addRoute(QStringLiteral("/login"), kLogin, [] { return new LoginPage; });
    navigator.addRoute(QStringLiteral("/photog"), kPhotog, [] { return new PhotogPage; });
    navigator.setRedirect(
        [](const QString &location) { return Session::instance().isSignedIn() ? location : QStringLiteral("/login"); });
}

void enterHome(Navigator &navigator)
{
    navigator.popUntilFirst();
    navigator.pushReplacementNamed(kHome);
}

} // namespace Routes
