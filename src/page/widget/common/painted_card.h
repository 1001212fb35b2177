#pragma once

#include <QWidget>

class MenuFlyout;
struct MenuEntry;

// A card that paints itself in a grid: it knows when the pointer is over
// it, takes a left click released inside it as opening its item, and opens
// its menu at the pointer on a right click.
class PaintedCard : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PaintedCard)
public:
    [[nodiscard]] bool isHovered() const { return m_hover; }
    [[nodiscard]] MenuFlyout *menu() const { return m_menu; }

    // The menu's entries.
    [[nodiscard]] virtual QList<MenuEntry> menuEntries() = 0;
    // Opens the menu with its top-left at `pos` (card coordinates), if on screen.
    void openMenu(const QPoint &pos);

protected:
    explicit PaintedCard(QWidget *parent);

    // A left click released inside the card.
    virtual void clicked() = 0;
    // Whether the card offers its menu now.
    [[nodiscard]] virtual bool offersMenu() const { return true; }

    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    bool m_hover = false;
    bool m_pressed = false;
    MenuFlyout *m_menu = nullptr;
};
