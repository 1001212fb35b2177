/*
 * Builds four icons as drawing functions that GlyphGrid::lineGlyph() wraps into a KitIcon. The
 * shapes are given in small grid coordinates, which at() and rectIn() map into the box being
 * painted, so they follow its size.
 */
#include "page/widget/photog/showcase_glyphs.h"

#include "page/widget/custom/glyph_grid.h"

#include <QPainter>
#include <QPainterPath>

namespace ShowcaseGlyphs {

using GlyphGrid::at;
using GlyphGrid::linePen;
using GlyphGrid::rectIn;

KitIcon eye()
{
    return GlyphGrid::lineGlyph([](QPainter &p, const QRectF &box, const QColor &) {
        QPainterPath lids;
        lids.moveTo(at(box, 1.5, 8));
        // A quadratic curve reaches half way to its control point: 1 and 15 put the lids' extremes
        // at 4.5 and 11.5, evenly around the pupil's centre at 8.
        lids.quadTo(at(box, 8, 1), at(box, 14.5, 8));
        lids.quadTo(at(box, 8, 15), at(box, 1.5, 8));
        p.drawPath(lids);
        p.drawEllipse(rectIn(box, 5.8, 5.8, 4.4, 4.4));
    });
}

KitIcon share()
{
    return GlyphGrid::lineGlyph([](QPainter &p, const QRectF &box, const QColor &) {
        p.drawEllipse(rectIn(box, 10, 1.5, 4, 4));
        p.drawEllipse(rectIn(box, 2, 6, 4, 4));
        p.drawEllipse(rectIn(box, 10, 10.5, 4, 4));
        // The lines stop about 1.8 from the centres of circles with radius 2, so they do not cross
        // the rings.
        p.drawLine(at(box, 5.6, 7.1), at(box, 10.4, 4.4));
        p.drawLine(at(box, 5.6, 8.9), at(box, 10.4, 11.6));
    });
}

KitIcon trash()
{
    return GlyphGrid::lineGlyph([](QPainter &p, const QRectF &box, const QColor &) {
        p.drawLine(at(box, 2.5, 4), at(box, 13.5, 4));
        QPolygonF lid;
        // Lid and can are left open at the top; the line at y = 4 closes both.
        lid << at(box, 6, 4) << at(box, 6.5, 2) << at(box, 9.5, 2) << at(box, 10, 4);
        p.drawPolyline(lid);
        QPolygonF can;
        can << at(box, 4, 4) << at(box, 4.8, 14) << at(box, 11.2, 14) << at(box, 12, 4);
        p.drawPolyline(can);
        p.drawLine(at(box, 6.8, 6.8), at(box, 7, 11.5));
        p.drawLine(at(box, 9.2, 6.8), at(box, 9, 11.5));
    });
}

KitIcon pencil()
{
    return GlyphGrid::lineGlyph([](QPainter &p, const QRectF &box, const QColor &) {
        QPolygonF body;
        // The first point is repeated at the end because drawPolyline() does not close a shape.
        body << at(box, 3, 13) << at(box, 3.6, 10) << at(box, 11, 2.6) << at(box, 13.4, 5) << at(box, 6, 12.4)
             << at(box, 3, 13);
        p.drawPolyline(body);
        p.drawLine(at(box, 9.4, 4.2), at(box, 11.8, 6.6));
    });
}

} // namespace ShowcaseGlyphs
