/*
 * Each function returns an icon holding a paint routine, which runs later with the box and tint of
 * the moment. Shapes are given in grid units, so they scale with the box, and box.width() / kGrid
 * is the length of one unit. Glyphs made with lineGlyph() set no pen of their own, while those
 * made directly as a KitIcon set theirs from the tint.
 */
#include "page/widget/schedule/schedule_glyphs.h"

#include "page/widget/custom/glyph_grid.h"

#include <QPainter>

namespace ScheduleGlyphs {

using GlyphGrid::at;
using GlyphGrid::kGrid;
using GlyphGrid::linePen;
using GlyphGrid::rectIn;

KitIcon sheet()
{
    return GlyphGrid::lineGlyph([](QPainter &p, const QRectF &box, const QColor &) {
        // The corner radius is one grid unit; the lines below split the sheet into three rows and
        // two columns.
        p.drawRoundedRect(rectIn(box, 2.5, 2.5, 11, 11), box.width() / kGrid, box.width() / kGrid);
        p.drawLine(at(box, 2.5, 6.2), at(box, 13.5, 6.2));
        p.drawLine(at(box, 2.5, 9.8), at(box, 13.5, 9.8));
        p.drawLine(at(box, 6.5, 2.5), at(box, 6.5, 13.5));
    });
}

KitIcon info()
{
    return KitIcon([](QPainter &p, const QRectF &box, const QColor &tint) {
        p.setPen(linePen(box, tint, 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(rectIn(box, 1.5, 1.5, 13, 13));
        p.drawLine(at(box, 8, 7), at(box, 8, 11.5));
        // The dot of the "i" is a single point, as large as the pen is wide, hence the switch from
        // 1.2 to 1.8.
        p.setPen(linePen(box, tint, 1.8));
        p.drawPoint(at(box, 8, 4.7));
    });
}

KitIcon pencil()
{
    return GlyphGrid::lineGlyph([](QPainter &p, const QRectF &box, const QColor &) {
        QPolygonF body;
        body << at(box, 10.5, 2.5) << at(box, 13.5, 5.5) << at(box, 5.5, 13.5) << at(box, 2.5, 13.5)
             << at(box, 2.5, 10.5);
        p.drawPolygon(body);
        // Runs parallel to the pencil's short end, and both its ends lie on the long edges: x + y
        // is 13 on one and 19 on the other.
        p.drawLine(at(box, 8.8, 4.2), at(box, 11.8, 7.2));
    });
}

KitIcon bin()
{
    return GlyphGrid::lineGlyph([](QPainter &p, const QRectF &box, const QColor &) {
        p.drawLine(at(box, 2.5, 4.5), at(box, 13.5, 4.5));
        p.drawLine(at(box, 6.5, 2.5), at(box, 9.5, 2.5));
        QPolygonF can;
        can << at(box, 4, 4.5) << at(box, 4.8, 13.5) << at(box, 11.2, 13.5) << at(box, 12, 4.5);
        // Left open at the top, where the lid line at 4.5 already closes it.
        p.drawPolyline(can);
        p.drawLine(at(box, 6.8, 7), at(box, 6.8, 11));
        p.drawLine(at(box, 9.2, 7), at(box, 9.2, 11));
    });
}

KitIcon copy()
{
    return GlyphGrid::lineGlyph([](QPainter &p, const QRectF &box, const QColor &) {
        const qreal r = box.width() / kGrid;
        p.drawRoundedRect(rectIn(box, 5.5, 5.5, 8, 8), r, r);
        // Only the part of the back page that shows. Its ends stop at 3.5, two units short of the
        // front page's edge at 5.5, so the outlines don't touch.
        QPolygonF back;
        back << at(box, 3.5, 10.5) << at(box, 2.5, 10.5) << at(box, 2.5, 2.5) << at(box, 10.5, 2.5)
             << at(box, 10.5, 3.5);
        p.drawPolyline(back);
    });
}

KitIcon plus()
{
    return KitIcon([](QPainter &p, const QRectF &box, const QColor &tint) {
        p.setPen(linePen(box, tint, 1.6));
        p.drawLine(at(box, 8, 3), at(box, 8, 13));
        p.drawLine(at(box, 3, 8), at(box, 13, 8));
    });
}

KitIcon dayOpen(bool closing)
{
    // `closing` is captured by value because the painting happens after this function has
    // returned.
    return KitIcon([closing](QPainter &p, const QRectF &box, const QColor &tint) {
        p.setPen(linePen(box, tint));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(rectIn(box, 2, 2, 12, 12));
        if (closing) {
            // Ends inside the circle: each end is about 5.4 units from the centre (8, 8), and the
            // radius is 6.
            p.drawLine(at(box, 4.2, 11.8), at(box, 11.8, 4.2));
        } else {
            QPolygonF tick;
            tick << at(box, 5, 8.2) << at(box, 7.2, 10.4) << at(box, 11.2, 6);
            p.drawPolyline(tick);
        }
    });
}

} // namespace ScheduleGlyphs
