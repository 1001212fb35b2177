/*
 * Computes and paints the selected tab's highlight and bottom line, leaving the painter's state as
 * it was.
 */
#include "widget/my_radius_tab_indicator.h"

#include <QPainter>

namespace MyRadiusTabIndicator {

QRectF highlightRect(const QRectF &tab)
{
    // A tab at (100, 0) sized 80x40 gives (88, 9) sized 104x20: the highlight ends 11 pixels above
    // the tab's bottom, clear of the line.
    return QRectF(tab.x() - 12, tab.y() + 9, tab.width() + 24, tab.height() - 20);
}

QPainterPath clipPath(const QRectF &tab)
{
    QPainterPath path;
    path.addRect(QRectF(tab.left(), tab.bottom() - kLineWidth, tab.width(), kLineWidth));
    return path;
}

void paint(QPainter &painter, const QRectF &tab)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kFill);
    painter.drawRoundedRect(highlightRect(tab), 20, 20);
    painter.fillPath(clipPath(tab), kLine);
    painter.restore();
}

} // namespace MyRadiusTabIndicator
