#include "app/navigator.h"
#include "page/project_page_opener.h"

#include <QWidget>

// Stand-in until the project page lands: an empty page carrying the id, so
// opening a project can be followed and popped.
void openProjectPage(qint64 projectId)
{
    Navigator *nav = Navigator::root();
    if (!nav)
        return;
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("projectPage"));
    page->setProperty("projectId", projectId);
    nav->push(page);
}
