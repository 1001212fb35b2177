/*
 * Runs the schedule's views in a window over a fake service, and gives tests steps that act on the
 * topmost route or an open menu. The steps look once and do not wait, so the dialog or menu has to
 * be up before the call; those returning bool answer false when their target is not there.
 */
#include "ui_schedule_support.h"

#include "page/widget/custom/menu_flyout.h"
#include "page/widget/navigation/confirm_dialog.h"
#include "service/http_client.h"
#include "test_env.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace ScheduleTest {

Window::Window(qint64 nowMs)
{
    app.clock.setNow(nowMs);
    service.start();
    app.env.useService(service);
    app.env.writeVersionKeys();
    schedule.serve(service);
    app.window->resize(1280, 800);
    app.window->show();
}

Window::~Window()
{
    // Open exchanges finish while all members are alive. The handler goes next, since `schedule`
    // is destroyed before `service`, in reverse of their declaration.
    spinUntil([] { return HttpClient::openExchanges() == 0; });
    service.setHandler({});
}

namespace {

void click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

} // namespace

bool confirmTop(Navigator &nav)
{
    auto *dialog = top<ConfirmDialog>(nav);
    auto *button = dialog ? dialog->findChild<QPushButton *>(QStringLiteral("confirmButton")) : nullptr;
    if (!button)
        return false;
    click(button);
    return true;
}

QString confirmTitle(Navigator &nav)
{
    auto *dialog = top<ConfirmDialog>(nav);
    return dialog ? dialog->titleLabel()->text() : QString();
}

// Without `submenu` these are the top entries; with it, the children of the entry so named, or
// nothing when no entry has that text.
QStringList menuTexts(const MenuFlyout *menu, const QString &submenu)
{
    QStringList out;
    for (const MenuEntry &e : menu->entries()) {
        if (submenu.isEmpty()) {
            out << e.text;
        } else if (e.text == submenu) {
            for (const MenuEntry &child : e.children)
                out << child.text;
        }
    }
    return out;
}

bool chooseMenuEntry(MenuFlyout *menu, const QString &text, const QString &submenu)
{
    if (!menu || !menu->isOpen())
        return false;
    if (submenu.isEmpty()) {
        QWidget *row = menu->rowFor(text);
        if (!row)
            return false;
        click(row);
        return true;
    }
    QWidget *parentRow = menu->rowFor(submenu);
    if (!parentRow)
        return false;
    // The submenu's rows are looked for only after this click on the parent entry; they are
    // matched by accessible name and must be visible.
    click(parentRow);
    for (QWidget *row : menu->layer()->findChildren<QWidget *>(QStringLiteral("menuEntry"))) {
        if (row->accessibleName() == text && row->isVisible()) {
            click(row);
            return true;
        }
    }
    return false;
}

bool clickButton(Navigator &nav, const QString &text)
{
    Route *route = nav.top();
    if (!route || !route->widget())
        return false;
    // The raw button text is compared, a mnemonic's & included, and the first visible match is
    // clicked.
    for (QAbstractButton *b : route->widget()->findChildren<QAbstractButton *>()) {
        if (b->text() == text && b->isVisible()) {
            click(b);
            return true;
        }
    }
    return false;
}

} // namespace ScheduleTest
