/*
 * Opens a project by id without pulling in the page's header.
 */
#pragma once

#include <QtGlobal>

void openProjectPage(qint64 projectId);
