#include "page/widget/schedule/plan_detail_opener.h"

// The read-only plan dialog is not part of the program yet; the card's click
// already comes through here.
void openPlanDetailDialog(QWidget *context, const Plan &plan)
{
    Q_UNUSED(context)
    Q_UNUSED(plan)
}
