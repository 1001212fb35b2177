#include "app/navigator.h"
#include "page/widget/common/home_dialogs.h"

#include <QLabel>

// Stand-ins until the real dialogs land: each opens a bare modal route.

void openVersionDialog(QObject *context)
{
    Q_UNUSED(context);
    if (Navigator *nav = Navigator::root())
        nav->showDialog(new QLabel(QStringLiteral("更新版本")));
}

void openFestivityDialog(QObject *context, const Festivity &festivity)
{
    Q_UNUSED(context);
    Q_UNUSED(festivity);
    if (Navigator *nav = Navigator::root())
        nav->showDialog(new QLabel, {.barrierDismissible = true});
}
