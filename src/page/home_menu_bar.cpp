/*
 * Builds the application menu as a QMenuBar and turns that same bar into flyout entries. build()
 * wires each action to a web page or to a window function, and the window is looked up from the
 * page only when the action is triggered. menuEntries() copies texts and separators but fires the
 * bar's own actions, so what an entry does is defined once, in build().
 */
#include "page/home_menu_bar.h"

#include "page/widget/navigation/view_util_web_page.h"
#include "platform/app_settings.h"

#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace {

void addEntry(QMenu *menu, const QString &text, QWidget *page, std::function<void(QWidget *window)> act)
{
    // page->window() is read at the click, not here: while the menu is being built the page may
    // not yet sit in its final window.
    QPointer<QWidget> guard(page);
    QObject::connect(menu->addAction(text), &QAction::triggered, menu, [guard, act = std::move(act)] {
        if (guard)
            act(guard->window());
    });
}

void addLink(QMenu *menu, const QString &text, QWidget *page, AppSettings::WebPage target, const QString &path = {})
{
    QPointer<QWidget> guard(page);
    QObject::connect(menu->addAction(text), &QAction::triggered, menu,
                     [guard, target, path] { ViewUtil::openWebPage(guard, target, path); });
}

} // namespace

namespace HomeMenu {

QMenuBar *build(QWidget *page)
{
    auto *bar = new QMenuBar(page);
    bar->setObjectName(QStringLiteral("homeMenuBar"));
    bar->hide();

    QMenu *app = bar->addMenu(QStringLiteral("青柚册"));
    using Page = AppSettings::WebPage;
    addLink(app, QStringLiteral("关于我们"), page, Page::Website, QStringLiteral("/#index=2"));
    addEntry(app, QStringLiteral("退出"), page, [](QWidget *window) { window->close(); });

    QMenu *window = bar->addMenu(QStringLiteral("窗口"));
    addEntry(window, QStringLiteral("最大化"), page, &maximize);
    addEntry(window, QStringLiteral("最小化"), page, &minimize);
    window->addSeparator();
    addEntry(window, QStringLiteral("全屏"), page, [](QWidget *w) { setFullScreen(w, true); });
    addEntry(window, QStringLiteral("退出全屏"), page, [](QWidget *w) { setFullScreen(w, false); });

    QMenu *help = bar->addMenu(QStringLiteral("帮助"));
    addLink(help, QStringLiteral("帮助中心"), page, Page::HelpCenter);
    addLink(help, QStringLiteral("意见反馈"), page, Page::Website, QStringLiteral("/#index=4"));
    addLink(help, QStringLiteral("联系客服"), page, Page::CustomerService);
    return bar;
}

QList<MenuEntry> menuEntries(const QMenuBar *bar)
{
    QList<MenuEntry> out;
    for (QAction *top : bar->actions()) {
        QMenu *menu = top->menu();
        if (!menu)
            continue;
        QList<MenuEntry> children;
        for (QAction *a : menu->actions()) {
            if (a->isSeparator()) {
                children.append(MenuEntry::line());
                continue;
            }
            // The flyout's entries can outlive the bar, so each holds its action weakly and does
            // nothing once it is gone.
            QPointer<QAction> guard(a);
            children.append(MenuEntry::item(a->text(), [guard] {
                if (guard)
                    guard->trigger();
            }));
        }
        out.append(MenuEntry::submenu(menu->title(), children));
    }
    return out;
}

void maximize(QWidget *window)
{
    if (!window)
        return;
    // Setting a state the window already has changes nothing in Qt, so the flag is dropped first
    // to make the second call count.
    if (window->isMaximized())
        window->setWindowState(window->windowState() & ~Qt::WindowMaximized);
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
}

void minimize(QWidget *window)
{
    if (!window)
        return;
    if (window->isFullScreen()) {
        setFullScreen(window, false);
        return;
    }
    // The other flags stay, so a maximised window comes back maximised.
    window->setWindowState(window->windowState() | Qt::WindowMinimized);
}

void setFullScreen(QWidget *window, bool on)
{
    if (!window)
        return;
    const Qt::WindowStates state = window->windowState();
    // Only the full-screen flag changes: a window that was maximised before going full screen (2 |
    // 4 = 6) returns to maximised (2).
    window->setWindowState(on ? state | Qt::WindowFullScreen : state & ~Qt::WindowFullScreen);
}

} // namespace HomeMenu
