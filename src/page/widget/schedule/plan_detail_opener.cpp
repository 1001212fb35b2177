/*
 * Opens the plan dialog, unless a context widget is given and is no longer shown.
 */
#include "page/widget/schedule/plan_detail_opener.h"

#include "controller/controller.h"
#include "page/widget/schedule/plan_detail_dialog.h"

#include <QWidget>

void openPlanDetailDialog(QWidget *context, const Plan &plan)
{
    if (context && !Controller::isShown(context))
        return;
    PlanDetailDialog::open(plan);
}
