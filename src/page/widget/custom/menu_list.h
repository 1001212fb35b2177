#pragma once

#include "page/widget/custom/menu_flyout.h"

#include <QWidget>

// The rows of one menu level of a MenuFlyout, painted from the theme.
class MenuList final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MenuList)
public:
    static constexpr int kRowHeight = 32;
    static constexpr int kSeparatorHeight = 9;
    static constexpr int kMinWidth = 140;

    MenuList(MenuFlyout *menu, QWidget *parent = nullptr);

    void setEntries(const QList<MenuEntry> &entries);
    [[nodiscard]] const QList<MenuEntry> &entries() const { return m_entries; }
    [[nodiscard]] QWidget *row(int i) const { return m_rows.value(i); }
    [[nodiscard]] int rowCount() const { return int(m_rows.size()); }
    [[nodiscard]] int rowOf(const QString &text) const;

    [[nodiscard]] int current() const { return m_current; }
    void setCurrent(int row);
    // Moves the current row by `step` over entries that can be chosen; wraps.
    void moveCurrent(int step);
    [[nodiscard]] bool isChoosable(int row) const;

    [[nodiscard]] MenuFlyout *menu() const { return m_menu; }
    [[nodiscard]] bool hasIcons() const { return m_hasIcons; }

private:
    MenuFlyout *m_menu;
    QList<MenuEntry> m_entries;
    QList<QWidget *> m_rows;
    int m_current = -1;
    bool m_hasIcons = false;
};
