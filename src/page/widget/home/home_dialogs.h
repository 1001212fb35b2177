#pragma once

#include "model/festivity.h"

class HomeController;
class QObject;

// Dialogs of the signed-in window that the home controller and the title bar
// open. `context` is the view asking; nothing opens once it is off screen.
// `home` is the window's home controller the dialog follows.

// The current or newer release, with its update action.
void openVersionDialog(QObject *context, HomeController *home);
// The promotion's picture (its dialog cover); nothing when it has none.
void openFestivityDialog(QObject *context, const Festivity &festivity);
// Buying a storage pack (the promotion of type 2 leads there).
void openStorageBuyingDialog(QObject *context, HomeController *home);
