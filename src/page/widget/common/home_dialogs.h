#pragma once

#include "model/festivity.h"

class QObject;

// The dialogs the home controller opens over the home page: the release
// dialog of the version check and the picture of a promotion (a click
// outside closes it).
void openVersionDialog(QObject *context);
void openFestivityDialog(QObject *context, const Festivity &festivity);
