#pragma once

#include "model/plan.h"

class QWidget;

// Shows a plan read-only (with its copy button) over the window of `context`.
void openPlanDetailDialog(QWidget *context, const Plan &plan);
