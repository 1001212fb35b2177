#include "app/routes.h"

#include "controller/controller_registry.h"
#include "controller/home_controller.h"
#include "controller/portfolio/portfolio_controller.h"
#include "page/home_page.h"
#include "page/login_page.h"
#include "page/photog_page.h"
#include "page/widget/navigation/navigator.h"
#include "service/session.h"

namespace Routes {

void install(Navigator &navigator)
{
    // Each page is built in the navigator it shows in: built elsewhere, its
    // widgets are styled and measured twice, once there and once on the move.
    navigator.addRoute(QStringLiteral("/"), kHome, [&navigator] { return new HomePage(&navigator); });
    navigator.addRoute(QStringLiteral("/login"), kLogin, [&navigator] { return new LoginPage(&navigator); });
    // The photographer page serves the signed-in window's home controller and,
    // when that pane was opened, its portfolio list.
    navigator.addRoute(QStringLiteral("/photog"), kPhotog, [&navigator] {
        const auto &registry = ControllerRegistry::instance();
        return new PhotogPage(registry.find<HomeController>(), registry.find<PortfolioController>(), &navigator);
    });
    navigator.setRedirect(
        [](const QString &location) { return Session::instance().isSignedIn() ? location : QStringLiteral("/login"); });
}

void enterHome(Navigator &navigator)
{
    navigator.popUntilFirst();
    navigator.pushReplacementNamed(kHome);
}

} // namespace Routes
