#include "app/navigator.h"
#include "page/pane/pane_placeholder.h"
#include "page/project_page_opener.h"
#include "widget/window_buttons.h"

// Stand-in until the project page lands: a page with the project's title and
// a title bar whose close button pops it.
void openProjectPage(const Project &project)
{
    Navigator *nav = Navigator::root();
    if (!nav)
        return;
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("projectPage"));
    page->setProperty("projectId", project.id);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new MyTitleBar(true, true, page));
    auto *body = new QWidget(page);
    fillPlaceholderPane(body, project.title);
    column->addWidget(body, 1);
    nav->push(page);
}
