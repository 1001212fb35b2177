/*
 * Formats colours as text for the icon set and paints a filled-head refresh arrow, whose measures
 * are shares of the box's shorter side so that it keeps its shape at different sizes.
 */
#include "page/widget/project/project_icons.h"

#include "iconfont/icon_art.h"

#include <QPaintDevice>
#include <QPainter>

namespace ProjectIcons {

QString colorText(const QColor &color)
{
    // Alpha becomes a fraction with three decimals: 128 of 255 gives 0.502.
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alphaF(), 'f', 3));
}

KitIcon refresh()
{
    return KitIcon([](QPainter &p, const QRectF &box, const QColor &tint) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        const qreal side = std::min(box.width(), box.height());
        // A tenth of the side, but at least 1.5 so that small icons stay readable: a side of 20
        // gives 2.
        const qreal pen = std::max<qreal>(1.5, side / 10);
        const QRectF ring(box.center().x() - side * 0.36, box.center().y() - side * 0.36, side * 0.72, side * 0.72);
        p.setPen(QPen(tint, pen, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(ring, 60 * 16, 290 * 16);
        // The arrowhead at the open end, pointing along the arc.
        const QPointF tip(ring.center().x() + ring.width() / 2 * 0.5, ring.top() + ring.height() * 0.067);
        QPolygonF head;
        head << tip + QPointF(side * 0.2, 0) << tip + QPointF(-side * 0.02, -side * 0.17)
             << tip + QPointF(-side * 0.02, side * 0.17);
        p.setPen(Qt::NoPen);
        p.setBrush(tint);
        p.drawPolygon(head);
        p.restore();
    });
}

} // namespace ProjectIcons
