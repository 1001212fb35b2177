/*
 * Turns pointer events into a hover flag, a clicked() call and a menu, whose behaviour and entries
 * subclasses supply through virtual functions.
 */
#include "page/widget/common/painted_card.h"

#include "page/widget/custom/menu_flyout.h"
#include "page/widget/navigation/navigator.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

PaintedCard::PaintedCard(QWidget *parent)
    : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void PaintedCard::enterEvent(QEnterEvent *)
{
    m_hover = true;
    update();
}

void PaintedCard::leaveEvent(QEvent *)
{
    m_hover = false;
    update();
}

void PaintedCard::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void PaintedCard::mouseReleaseEvent(QMouseEvent *event)
{
    // Press and release must both be of the left button, so dragging off the card before letting
    // go cancels the click.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        clicked();
}

void PaintedCard::contextMenuEvent(QContextMenuEvent *event)
{
    openMenu(event->pos());
    event->accept();
}

void PaintedCard::openMenu(const QPoint &pos)
{
    Navigator *nav = Navigator::root();
    if (!isVisible() || !nav || !offersMenu())
        return;
    // The flyout is made on the first opening and reused, while its entries are asked for afresh
    // each time, so they follow the card's present state.
    if (!m_menu) {
        m_menu = new MenuFlyout(this);
        m_menu->setBarrierColor(Flyout::kMenuBarrier);
    }
    m_menu->setEntries(menuEntries());
    m_menu->showAtPoint(nav, nav->mapFromGlobal(mapToGlobal(pos)));
}
