/*
 * Builds KitIcons whose painters draw small vector shapes in whatever tint the control passes.
 * Calling one of these functions draws nothing yet; the shape is drawn when KitIcon::paint() runs
 * the stored lambda with a box and a colour. Points are written in grid units and placed in the
 * box by at(). The lambdas leave their pen and brush set, because KitIcon::paint() saves and
 * restores the painter around them.
 */
#include "page/widget/custom/kit_glyphs.h"

#include "page/widget/custom/glyph_grid.h"

#include <QPainter>
#include <QPainterPath>

namespace KitGlyphs {

using GlyphGrid::at;
using GlyphGrid::kGrid;
using GlyphGrid::linePen;

KitIcon chevron(Direction direction)
{
    // The direction is captured by value, since the lambda runs after chevron() has returned.
    return KitIcon([direction](QPainter &p, const QRectF &box, const QColor &tint) {
        p.setPen(linePen(box, tint));
        p.setBrush(Qt::NoBrush);
        QPolygonF line;
        switch (direction) {
        // y grows downwards, so (4,6), (8,10), (12,6) has its tip at the bottom; Up swaps the 6
        // and the 10.
        case Direction::Down:
            line << at(box, 4, 6) << at(box, 8, 10) << at(box, 12, 6);
            break;
        case Direction::Up:
            line << at(box, 4, 10) << at(box, 8, 6) << at(box, 12, 10);
            break;
        case Direction::Right:
            line << at(box, 6, 4) << at(box, 10, 8) << at(box, 6, 12);
            break;
        case Direction::Left:
            line << at(box, 10, 4) << at(box, 6, 8) << at(box, 10, 12);
            break;
        }
        p.drawPolyline(line);
    });
}

KitIcon cross()
{
    return KitIcon([](QPainter &p, const QRectF &box, const QColor &tint) {
        p.setPen(linePen(box, tint));
        p.drawLine(at(box, 4, 4), at(box, 12, 12));
        p.drawLine(at(box, 12, 4), at(box, 4, 12));
    });
}

KitIcon search()
{
    return GlyphGrid::lineGlyph([](QPainter &p, const QRectF &box, const QColor &) {
        const QPointF centre = at(box, 7, 7);
        const qreal r = 4.5 * box.width() / kGrid;
        p.drawEllipse(centre, r, r);
        // The handle starts just off the rim: on the diagonal the circle ends at 7 + 4.5 * 0.707,
        // about 10.2.
        p.drawLine(at(box, 10.3, 10.3), at(box, 13.5, 13.5));
    });
}

KitIcon hamburger()
{
    return KitIcon([](QPainter &p, const QRectF &box, const QColor &tint) {
        p.setPen(linePen(box, tint));
        for (const qreal y : {4.0, 8.0, 12.0})
            p.drawLine(at(box, 2.5, y), at(box, 13.5, y));
    });
}

KitIcon check()
{
    return KitIcon([](QPainter &p, const QRectF &box, const QColor &tint) {
        p.setPen(linePen(box, tint, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF{at(box, 3.5, 8.5), at(box, 6.5, 11.5), at(box, 12.5, 4.5)});
    });
}

KitIcon dot(qreal diameter)
{
    return KitIcon([diameter](QPainter &p, const QRectF &box, const QColor &tint) {
        p.setPen(Qt::NoPen);
        p.setBrush(tint);
        // The diameter is not scaled by the box: 6 gives a radius of 3 in a small box and a large
        // one alike.
        p.drawEllipse(box.center(), diameter / 2, diameter / 2);
    });
}

KitIcon more()
{
    return KitIcon([](QPainter &p, const QRectF &box, const QColor &tint) {
        p.setPen(Qt::NoPen);
        p.setBrush(tint);
        // Unlike dot(), this radius grows with the box.
        const qreal r = 1.3 * box.width() / kGrid;
        for (const qreal x : {3.5, 8.0, 12.5})
            p.drawEllipse(at(box, x, 8), r, r);
    });
}

} // namespace KitGlyphs
