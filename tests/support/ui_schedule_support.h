#pragma once

#include "fake_schedule.h"
#include "fake_service.h"
#include "page/widget/navigation/navigator.h"
#include "ui_app_fixture.h"

#include <QStringList>
#include <QWidget>

class MenuFlyout;

// Small steps the schedule's view tests share.
namespace ScheduleTest {

// The shown window over a fake service that keeps a schedule, the clock at
// `nowMs`. It ends once no exchange is left open.
struct Window
{
    explicit Window(qint64 nowMs);
    ~Window();
    Window(const Window &) = delete;
    Window &operator=(const Window &) = delete;

    AppFixture app;
    FakeService service;
    FakeSchedule schedule;
};

// The widget of type T in the topmost route (a dialog's body, say), or null.
template <class T> T *top(Navigator &nav)
{
    Route *route = nav.top();
    if (!route || !route->widget())
        return nullptr;
    if (auto *w = qobject_cast<T *>(route->widget()))
        return w;
    return route->widget()->findChild<T *>();
}

// Presses the confirm button of the confirmation on top; false when there is none.
bool confirmTop(Navigator &nav);
// The title of the confirmation on top, empty when there is none.
QString confirmTitle(Navigator &nav);
// The texts of an open menu's entries (a submenu's, given its parent entry).
QStringList menuTexts(const MenuFlyout *menu, const QString &submenu = {});
// Clicks an entry of an open menu, or an entry of one of its submenus.
bool chooseMenuEntry(MenuFlyout *menu, const QString &text, const QString &submenu = {});
// Clicks the button of the dialog on top whose text is `text`.
bool clickButton(Navigator &nav, const QString &text);

} // namespace ScheduleTest
