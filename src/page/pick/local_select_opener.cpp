#include "page/pick/local_select_opener.h"

#include "controller/controller_registry.h"
#include "controller/project/project_detail_controller.h"
#include "page/pick/project_local_select_page.h"
#include "page/pick/select_page.h"
#include "page/widget/navigation/navigator.h"
#include "platform/clock.h"

#include <chrono>

namespace {

constexpr auto kRefreshDelay = std::chrono::milliseconds(300);

QCoro::Task<> refreshAfter(RouteHandle route, qint64 projectId)
{
    co_await route.result();
    co_await Clock::instance().sleep(kRefreshDelay);
    // The project page may have closed meanwhile: then nothing is refreshed.
    if (auto *detail = ControllerRegistry::instance().find<ProjectDetailController>(idTag(projectId)))
        detail->refreshData();
}

} // namespace

void openProjectLocalSelectPage(QWidget *context, const Project &project)
{
    Q_UNUSED(context);
    Navigator *nav = Navigator::root();
    if (!nav)
        return;
    refreshAfter(nav->push(new ProjectLocalSelectPage(project)), project.id);
}

void openSelectPage(QWidget *context)
{
    Q_UNUSED(context);
    if (Navigator *nav = Navigator::root())
        nav->push(new SelectPage);
}
