#pragma once

#include "page/widget/custom/flyout.h"
#include "page/widget/custom/kit_icon.h"

#include <QList>
#include <QString>

#include <functional>

class MenuList;

// One entry of a MenuFlyout: an item (icon, text, an optional accent tag
// after the text, an action), a separator, or an item with sub-entries that
// opens a submenu beside it.
struct MenuEntry
{
    QString text;
    KitIcon icon;
    std::function<void()> action;
    bool enabled = true;
    QString tag; // a small accent text after the entry's text ("点击更新")
    QList<MenuEntry> children;
    bool separator = false;

    static MenuEntry item(const QString &text, std::function<void()> action, KitIcon icon = {});
    static MenuEntry submenu(const QString &text, QList<MenuEntry> children, KitIcon icon = {});
    static MenuEntry line();
    MenuEntry &disabled(bool off = true);
    MenuEntry &withTag(const QString &tag);
};

// A flyout holding a menu. Choosing an entry closes the whole menu first and
// then runs the entry's action (so the action may open a dialog, rebuild the
// owner or delete this menu). Disabled entries do nothing; an entry with
// sub-entries opens its submenu on hover, a click or the Right key.
// Keys: Up/Down move, Enter/Space choose, Right/Left open/close a submenu, Esc closes.
// The entries may be replaced at any time; they are shown as given at the next opening.
class MenuFlyout final : public Flyout
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MenuFlyout)
public:
    explicit MenuFlyout(QObject *parent = nullptr);
    ~MenuFlyout() override;

    void setEntries(QList<MenuEntry> entries);
    [[nodiscard]] const QList<MenuEntry> &entries() const { return m_entries; }
    MenuEntry &addItem(const QString &text, std::function<void()> action, KitIcon icon = {});
    void addSeparator();
    void addEntry(MenuEntry entry);
    void clear();

    // The row widget of a top-level entry while open (by its text), for keyboardless automation.
    [[nodiscard]] QWidget *rowFor(const QString &text) const;
    // The number of menus open (1 while only the main menu is, 0 when closed).
    [[nodiscard]] int openLevels() const;

    // Called by the rows.
    void rowHovered(MenuList *list, int row);
    void rowChosen(MenuList *list, int row);

protected:
    void prepareToShow() override;
    void aboutToClose() override;
    bool handleKey(QKeyEvent *event) override;

private:
    void openSubmenu(int level, int row, bool focusFirst);
    void closeFrom(int level);
    [[nodiscard]] int levelOf(const MenuList *list) const;

    QList<MenuEntry> m_entries;
    MenuList *m_main;
    QList<QPointer<FlyoutPanel>> m_subPanels; // level 1.. while open
    QList<MenuList *> m_levels;               // level 0 is m_main
};
