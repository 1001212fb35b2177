/*
 * Turns viewport events into calls on the subclass: a pointer move goes through indexAt to
 * hoverChanged, a resize ends in relayout, and a scroll repaints and may emit reachedEnd.
 */
#include "page/widget/custom/tile_scroll_area.h"

#include <QMouseEvent>
#include <QScrollBar>

TileScrollArea::TileScrollArea(std::optional<Qt::Orientation> endAxis, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_endAxis(endAxis)
{}

void TileScrollArea::hoverChanged()
{
    viewport()->update();
}

void TileScrollArea::setHovered(int index)
{
    if (index == m_hovered)
        return;
    m_hovered = index;
    hoverChanged();
}

void TileScrollArea::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void TileScrollArea::scrollContentsBy(int, int)
{
    viewport()->update();
    if (!m_endAxis)
        return;
    const QScrollBar *bar = *m_endAxis == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
    // Content that fits has the range 0 to 0, where the value equals the maximum too; the zero
    // test keeps that from counting as an end.
    if (bar->value() != 0 && bar->value() == bar->maximum())
        Q_EMIT reachedEnd();
}

void TileScrollArea::mouseMoveEvent(QMouseEvent *event)
{
    setHovered(indexAt(event->position().toPoint()));
    QAbstractScrollArea::mouseMoveEvent(event);
}

void TileScrollArea::leaveEvent(QEvent *event)
{
    setHovered(-1);
    QAbstractScrollArea::leaveEvent(event);
}
