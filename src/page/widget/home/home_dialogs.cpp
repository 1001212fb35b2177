#include "page/widget/home/home_dialogs.h"

#include "controller/controller.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/common/festivity_dialog.h"
#include "page/widget/home/version_dialog.h"
#include "page/widget/storage/storage_buying_dialog.h"

namespace {
// A context that is given but gone or off screen opens nothing; no context
// means the caller has no view of its own (the window is the context).
bool canOpen(QObject *context)
{
    return !context || Controller::isShown(context);
}
} // namespace

void openVersionDialog(QObject *context, HomeController *home)
{
    if (canOpen(context))
        CommonDialog::open(new VersionDialog(home));
}

void openFestivityDialog(QObject *context, const Festivity &festivity)
{
    if (canOpen(context) && festivity.dialogCover && !festivity.dialogCover->isEmpty())
        FestivityDialog::open(festivity);
}

void openStorageBuyingDialog(QObject *context, HomeController *home)
{
    if (canOpen(context))
        StorageBuyingDialog::open(home);
}
