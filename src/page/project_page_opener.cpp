/*
 * Hands the id to ProjectPage::open without a `from` object, so the root navigator is used.
 */
#include "page/project_page_opener.h"

#include "page/project_page.h"

void openProjectPage(qint64 projectId)
{
    ProjectPage::open(projectId);
}
