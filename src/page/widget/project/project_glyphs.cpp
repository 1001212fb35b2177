/*
 * Builds line icons as paint callbacks: each function hands GlyphGrid::lineGlyph a lambda that
 * draws into the box it is given. Shapes are written in grid units, which at and rectIn map onto
 * that box, so one description serves different sizes. Strokes use the pen the painter arrives
 * with; a glyph with filled parts draws its outlines first, then switches to no pen and a brush in
 * the tint.
 */
#include "page/widget/project/project_glyphs.h"

#include "page/widget/custom/glyph_grid.h"

#include <QPainter>
#include <QPainterPath>

namespace ProjectGlyphs {

using GlyphGrid::at;
using GlyphGrid::kGrid;
using GlyphGrid::linePen;
using GlyphGrid::rectIn;

namespace {

// A padlock; an open one's right leg stops short.
KitIcon padlock(bool open)
{
    return GlyphGrid::lineGlyph([open](QPainter &p, const QRectF &box, const QColor &) {
        p.drawRoundedRect(rectIn(box, 3, 7, 10, 7.5), box.width() / 16, box.width() / 16);
        QPainterPath shackle;
        shackle.moveTo(at(box, 5, 7));
        shackle.lineTo(at(box, 5, 5));
        // The arc's box is centred on (8, 5), so it starts at 180 degrees where the left leg
        // ended, (5, 5), and the negative sweep carries it over the top to (11, 5).
        shackle.arcTo(rectIn(box, 5, 2, 6, 6), 180, -180);
        // Closed, the right leg runs on down to the body's top at 7; open, it turns back to 4.5,
        // which leaves a gap above the body.
        shackle.lineTo(at(box, 11, open ? 4.5 : 7));
        p.drawPath(shackle);
        p.drawLine(at(box, 8, 10), at(box, 8, 11.5));
    });
}

} // namespace

KitIcon lock()
{
    return padlock(false);
}

KitIcon refresh()
{
    return GlyphGrid::lineGlyph([](QPainter &p, const QRectF &box, const QColor &) {
        const QRectF circle = rectIn(box, 3, 3, 10, 10);
        // Qt counts arcs in sixteenths of a degree, counter-clockwise from three o'clock: this one
        // runs from 60 to 340 degrees and leaves 80 open at the upper right, with the arrowhead at
        // its start.
        p.drawArc(circle, 60 * 16, 280 * 16);
        QPolygonF head;
        head << at(box, 10.2, 1.8) << at(box, 10.8, 4.4) << at(box, 8.2, 5);
        p.drawPolyline(head);
    });
}

KitIcon calendar()
{
    return GlyphGrid::lineGlyph([](QPainter &p, const QRectF &box, const QColor &) {
        p.drawRoundedRect(rectIn(box, 2.5, 3.5, 11, 10), box.width() / 16, box.width() / 16);
        p.drawLine(at(box, 2.5, 6.5), at(box, 13.5, 6.5));
        p.drawLine(at(box, 5.5, 2), at(box, 5.5, 4.5));
        p.drawLine(at(box, 10.5, 2), at(box, 10.5, 4.5));
    });
}

KitIcon clock()
{
    return GlyphGrid::lineGlyph([](QPainter &p, const QRectF &box, const QColor &) {
        p.drawEllipse(rectIn(box, 2, 2, 12, 12));
        QPolygonF hands;
        // Both hands are one line bent at the centre, (8, 8).
        hands << at(box, 8, 4.8) << at(box, 8, 8) << at(box, 10.4, 9.4);
        p.drawPolyline(hands);
    });
}

KitIcon link()
{
    return GlyphGrid::lineGlyph([](QPainter &p, const QRectF &box, const QColor &) {
        // The links are laid out level and turned by 45 degrees about the box's centre, hence the
        // shift there and back; restore keeps the rotation from reaching later drawing.
        p.save();
        p.translate(box.center());
        p.rotate(-45);
        p.translate(-box.center());
        // Half the links' height of 5.2, which makes their ends full half circles. A radius does
        // not pass through rectIn, so it is scaled from grid units here.
        const qreal r = 2.6 * box.width() / kGrid;
        p.drawRoundedRect(rectIn(box, 1.5, 5.4, 7.5, 5.2), r, r);
        p.drawRoundedRect(rectIn(box, 7, 5.4, 7.5, 5.2), r, r);
        p.restore();
    });
}

KitIcon info()
{
    return GlyphGrid::lineGlyph([](QPainter &p, const QRectF &box, const QColor &tint) {
        p.drawEllipse(rectIn(box, 2, 2, 12, 12));
        p.drawLine(at(box, 8, 7.2), at(box, 8, 11.2));
        // The dot is filled without a pen, as an outline would thicken it beyond its 1.4 units.
        p.setPen(Qt::NoPen);
        p.setBrush(tint);
        p.drawEllipse(rectIn(box, 7.3, 4.3, 1.4, 1.4));
    });
}

KitIcon qrCode()
{
    return GlyphGrid::lineGlyph([](QPainter &p, const QRectF &box, const QColor &tint) {
        // Three corners get an outlined square; the fourth, at the lower right, is left for the
        // filled modules.
        for (const QPointF &corner : {QPointF(2, 2), QPointF(9, 2), QPointF(2, 9)})
            p.drawRect(rectIn(box, corner.x(), corner.y(), 5, 5));
        p.setPen(Qt::NoPen);
        p.setBrush(tint);
        for (const QPointF &module : {QPointF(9.5, 9.5), QPointF(12, 12), QPointF(12, 9.5), QPointF(9.5, 12.5)})
            p.drawRect(rectIn(box, module.x(), module.y(), 1.8, 1.8));
    });
}

KitIcon picking()
{
    return GlyphGrid::lineGlyph([](QPainter &p, const QRectF &box, const QColor &) {
        p.drawRoundedRect(rectIn(box, 1.5, 2.5, 11, 9), box.width() / 16, box.width() / 16);
        QPolygonF hill;
        hill << at(box, 1.5, 10) << at(box, 5, 6.5) << at(box, 8, 9.5);
        p.drawPolyline(hill);
        QPolygonF tick;
        // The tick reaches beyond the photo's frame, which ends at (12.5, 11.5), and the hill
        // stops at x = 8 to leave it room.
        tick << at(box, 9, 12) << at(box, 11, 14) << at(box, 15, 9.5);
        p.drawPolyline(tick);
    });
}

KitIcon unlock()
{
    return padlock(true);
}

} // namespace ProjectGlyphs
