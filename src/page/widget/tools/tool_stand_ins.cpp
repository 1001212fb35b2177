/*
 * Passes the widget on to openSelectPage() and does nothing else.
 */
#include "page/widget/tools/tool_stand_ins.h"

#include "page/pick/local_select_opener.h"

void openLocalPickingPage(QWidget *context)
{
    openSelectPage(context);
}
