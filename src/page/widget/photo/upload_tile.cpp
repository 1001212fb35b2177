/*
 * Paints a square tile through PhotoCardPainter and turns a left click into tapped; entering and
 * leaving flip the hover flag the painter is given and schedule a repaint.
 */
#include "page/widget/photo/upload_tile.h"

#include "page/widget/photo/photo_card_painter.h"

#include <QMouseEvent>
#include <QPainter>

UploadTile::UploadTile(int side, QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("导入照片")); // a painted plus: named for what reads the screen
}

void UploadTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    PhotoCardPainter::paintUploadTile(p, QRectF(rect()), m_hovered);
}

void UploadTile::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the widget that was pressed, so it may lie outside the tile; sliding
    // off before letting go cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT tapped(event->globalPosition().toPoint());
}

void UploadTile::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    update();
}

void UploadTile::leaveEvent(QEvent *)
{
    m_hovered = false;
    update();
}
