/*
 * Pushes a new picking page on the root navigator, unless there is none or the given context has
 * left the screen. A null context skips that second test.
 */
#include "page/pick/local_select_opener.h"

#include "controller/controller.h"
#include "page/pick/project_local_select_page.h"
#include "page/pick/select_page.h"

RouteHandle openProjectLocalSelect(QWidget *context, const Project &project)
{
    Navigator *nav = Navigator::root();
    if (!nav || (context && !Controller::isShown(context)))
        return {};
    return nav->push(new ProjectLocalSelectPage(project));
}

void openSelectPage(QWidget *context)
{
    Navigator *nav = Navigator::root();
    if (nav && (!context || Controller::isShown(context)))
        nav->push(new SelectPage);
}
