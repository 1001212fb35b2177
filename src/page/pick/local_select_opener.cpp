#include "page/pick/local_select_opener.h"

#include "controller/controller.h"
#include "page/pane/pane_placeholder.h"
#include "widget/window_buttons.h"

#include <QVBoxLayout>

// Until the picking page is part of the program, a page with the window
// buttons in page mode (its close pops it) over the project's title.
RouteHandle openProjectLocalSelect(QWidget *context, const Project &project)
{
    Navigator *nav = Navigator::root();
    if (!nav || (context && !Controller::isShown(context)))
        return {};
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("projectLocalSelectPage"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new MyTitleBar(true, true, page));
    auto *body = new QWidget(page);
    fillPlaceholderPane(body, project.title);
    column->addWidget(body, 1);
    return nav->push(page);
}
