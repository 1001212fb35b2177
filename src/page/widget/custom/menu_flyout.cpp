/*
 * Keeps a menu's entries and runs its open levels, from the main list to the deepest submenu. On
 * opening, the entries are copied into the main list; from then on the rows report hovering and
 * clicks here, and handleKey() sends keys to the deepest level. m_levels starts with the main
 * list, and m_subPanels holds the panels of the levels after it, so the panel of level n is at
 * index n - 1. openSubmenu() and closeFrom() change both lists together and must keep them in
 * step.
 */
#include "page/widget/custom/menu_flyout.h"

#include "page/widget/custom/menu_list.h"

#include <QKeyEvent>

namespace {
constexpr int kMenuPadding = 4;
} // namespace

MenuEntry MenuEntry::item(const QString &text, std::function<void()> action, KitIcon icon)
{
    MenuEntry e;
    e.text = text;
    e.action = std::move(action);
    e.icon = std::move(icon);
    return e;
}

// With an empty `children` list the entry acts as a plain item without an action: choosing it just
// closes the menu.
MenuEntry MenuEntry::submenu(const QString &text, QList<MenuEntry> children, KitIcon icon)
{
    MenuEntry e;
    e.text = text;
    e.children = std::move(children);
    e.icon = std::move(icon);
    return e;
}

MenuEntry MenuEntry::line()
{
    MenuEntry e;
    e.separator = true;
    return e;
}

// Returns the entry itself, so calls can be chained, as in item(...).disabled().
MenuEntry &MenuEntry::disabled(bool off)
{
    enabled = !off;
    return *this;
}

MenuEntry &MenuEntry::withTag(const QString &t)
{
    tag = t;
    return *this;
}

MenuFlyout::MenuFlyout(QObject *parent)
    : Flyout(parent)
    , m_main(new MenuList(this))
{
    setPadding(kMenuPadding);
    setContent(m_main);
    m_levels << m_main;
}

MenuFlyout::~MenuFlyout()
{
    closeFrom(1);
}

void MenuFlyout::setEntries(QList<MenuEntry> entries)
{
    m_entries = std::move(entries);
}

// The returned reference points into m_entries, so use it before the entries are next added to,
// replaced or cleared.
MenuEntry &MenuFlyout::addItem(const QString &text, std::function<void()> action, KitIcon icon)
{
    m_entries << MenuEntry::item(text, std::move(action), std::move(icon));
    return m_entries.last();
}

void MenuFlyout::addSeparator()
{
    m_entries << MenuEntry::line();
}

void MenuFlyout::addEntry(MenuEntry entry)
{
    m_entries << std::move(entry);
}

void MenuFlyout::clear()
{
    m_entries.clear();
}

// Gives null when the menu is closed or no entry has this text; of several entries with the same
// text, the first is found.
QWidget *MenuFlyout::rowFor(const QString &text) const
{
    return isOpen() ? m_main->row(m_main->rowOf(text)) : nullptr;
}

int MenuFlyout::openLevels() const
{
    return isOpen() ? int(m_levels.size()) : 0;
}

// Submenus go first, because they were built from the rows that setEntries() is about to replace.
void MenuFlyout::prepareToShow()
{
    closeFrom(1);
    m_main->setEntries(m_entries);
}

void MenuFlyout::aboutToClose()
{
    closeFrom(1);
}

int MenuFlyout::levelOf(const MenuList *list) const
{
    return int(m_levels.indexOf(const_cast<MenuList *>(list)));
}

// Closes `level` and everything deeper. The main list stays even for level 0, as the limit is at
// least 1.
void MenuFlyout::closeFrom(int level)
{
    while (m_levels.size() > std::max(level, 1)) {
        m_levels.removeLast();
        // The pointer is null if the panel has already been destroyed; then just its place in the
        // list is dropped.
        if (QPointer<FlyoutPanel> panel = m_subPanels.takeLast()) {
            panel->hide();
            // Deletion is deferred because a row inside this panel may still be handling the event
            // that led here.
            panel->deleteLater();
        }
    }
    if (QWidget *l = layer())
        l->update();
}

void MenuFlyout::rowHovered(MenuList *list, int row)
{
    const int level = levelOf(list);
    // A list whose level has been closed lives on until its deferred deletion; its late events end
    // here.
    if (level < 0)
        return;
    list->setCurrent(row);
    const MenuEntry &e = list->entries().at(row);
    if (!e.children.isEmpty() && e.enabled)
        openSubmenu(level, row, false);
    else
        closeFrom(level + 1);
}

void MenuFlyout::rowChosen(MenuList *list, int row)
{
    const int level = levelOf(list);
    if (level < 0 || !list->isChoosable(row))
        return;
    const MenuEntry &e = list->entries().at(row);
    if (!e.children.isEmpty()) {
        openSubmenu(level, row, false);
        return;
    }
    // Copied before closing: the action may replace the entries or delete this menu.
    const auto action = e.action;
    // `e` and `list` must not be used from here on, and no member may be touched after the action
    // has run.
    close();
    if (action)
        action();
}

void MenuFlyout::openSubmenu(int level, int row, bool focusFirst)
{
    MenuList *list = m_levels.value(level);
    QWidget *l = layer();
    if (!list || !l)
        return;
    // Already open for this row: keep it.
    if (m_levels.size() > level + 1 && m_levels[level + 1]->property("parentRow").toInt() == row) {
        if (focusFirst)
            m_levels[level + 1]->moveCurrent(1);
        return;
    }
    // A submenu of another row at this level, with all that hangs from it, must go before the new
    // one takes its place.
    closeFrom(level + 1);
    auto *panel = new FlyoutPanel(l);
    panel->setPadding(kMenuPadding);
    auto *sub = new MenuList(this);
    // Remembered so that a repeated hover over the same row finds its submenu open instead of
    // rebuilding it.
    sub->setProperty("parentRow", row);
    sub->setEntries(list->entries().at(row).children);
    panel->setContent(sub);
    // The size is needed now: the placement below depends on the panel's width.
    panel->adjustSize();
    const QWidget *rowWidget = list->row(row);
    const QRect rowRect(rowWidget->mapTo(l, QPoint(0, 0)), rowWidget->size());
    const QWidget *parentPanel = list->parentWidget();
    const QRect parentRect(parentPanel->mapTo(l, QPoint(0, 0)), parentPanel->size());
    // right() is the last pixel inside, so the panels overlap slightly: a parent at 100, 140 wide,
    // has right() 239 and the submenu starts at 238. Without room on that side it flips: beside a
    // parent at 300, a panel 160 wide starts at 141.
    int x = parentRect.right() - 1;
    if (x + panel->width() > l->width() - kWindowMargin)
        x = parentRect.left() - panel->width() + 1;
    // Raised by the panel's padding, so the first sub-entry lines up with the row that opened it.
    placePanel(panel, QPoint(x, rowRect.top() - kMenuPadding));
    panel->show();
    l->update();
    m_subPanels << panel;
    m_levels << sub;
    if (focusFirst)
        sub->moveCurrent(1);
}

bool MenuFlyout::handleKey(QKeyEvent *event)
{
    MenuList *list = m_levels.last();
    const int level = int(m_levels.size()) - 1;
    switch (event->key()) {
    case Qt::Key_Down:
        list->moveCurrent(1);
        return true;
    case Qt::Key_Up:
        list->moveCurrent(-1);
        return true;
    case Qt::Key_Right:
        // isChoosable() also rejects -1, so at() is not reached without a current row.
        if (list->isChoosable(list->current()) && !list->entries().at(list->current()).children.isEmpty())
            openSubmenu(level, list->current(), true);
        return true;
    case Qt::Key_Left:
        // On the main level Left closes nothing, but the key still counts as handled.
        if (level > 0)
            closeFrom(level);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (list->current() >= 0) {
            if (!list->entries().at(list->current()).children.isEmpty())
                openSubmenu(level, list->current(), true);
            else
                rowChosen(list, list->current());
        }
        return true;
    default:
        return false;
    }
}
