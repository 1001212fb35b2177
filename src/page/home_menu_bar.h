#pragma once

#include "page/widget/custom/menu_flyout.h"

#include <QList>

class QMenuBar;
class QWidget;

// The application menu of the signed-in window: "青柚册" (关于我们, 退出),
// "窗口" (最大化, 最小化 | 全屏, 退出全屏) and "帮助" (帮助中心, 意见反馈,
// 联系客服). It is a QMenuBar that the window itself never shows: where the
// platform has a global menu bar it takes it natively; Linux has none, so
// the home page also offers the same menus on a right click of its title
// strip (menuEntries turns the bar into flyout entries, one model for both).
namespace HomeMenu {

// The bar, parented to `page` and hidden; every entry acts on page->window() when chosen.
QMenuBar *build(QWidget *page);

// The bar's menus as submenus of a flyout; choosing an entry triggers the bar's action.
[[nodiscard]] QList<MenuEntry> menuEntries(const QMenuBar *bar);

// The window entries, apart for their small rules.
// Maximised first restored, then maximised again.
void maximize(QWidget *window);
// Full screen is left instead of minimising.
void minimize(QWidget *window);
void setFullScreen(QWidget *window, bool on);

} // namespace HomeMenu
