#pragma once

#include "model/project.h"

// Pushes the page of `project` on the root navigator, above what is open.
void openProjectPage(const Project &project);
