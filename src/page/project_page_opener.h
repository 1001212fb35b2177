#pragma once

#include <QtGlobal>

// Pushes the page of project `projectId` on the window's root navigator.
void openProjectPage(qint64 projectId);
