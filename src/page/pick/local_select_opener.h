#pragma once

#include "model/project.h"
#include "page/widget/navigation/navigator.h"

class QWidget;

// "本地选片" of the project page's title bar: pushes the on-site picking page
// `ProjectLocalSelectPage` for `project` on the root navigator as an unnamed
// page route. The handle's result() completes when that page closes; an
// empty handle when nothing opened (no navigator, or `context` is no longer
// on screen).
RouteHandle openProjectLocalSelect(QWidget *context, const Project &project);

// "本地选片" of the tools pane: the local-folder picking page.
void openSelectPage(QWidget *context);
