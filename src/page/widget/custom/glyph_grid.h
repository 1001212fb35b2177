#pragma once

#include "page/widget/custom/kit_icon.h"

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QRectF>

// The grid the painted line glyphs are drawn on: 16 units scaled into the
// box, strokes with round caps and joins.
namespace GlyphGrid {

inline constexpr qreal kGrid = 16.0;

[[nodiscard]] inline QPen linePen(const QRectF &box, const QColor &tint, qreal units = 1.4)
{
    return QPen(tint, units * box.width() / kGrid, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The grid point (x, y) in the box.
[[nodiscard]] inline QPointF at(const QRectF &box, qreal x, qreal y)
{
    return {box.left() + x * box.width() / kGrid, box.top() + y * box.height() / kGrid};
}

// The grid rectangle at (x, y), w by h units, in the box.
[[nodiscard]] inline QRectF rectIn(const QRectF &box, qreal x, qreal y, qreal w, qreal h)
{
    return {at(box, x, y), at(box, x + w, y + h)};
}

// A line glyph: `draw(painter, box, tint)` paints with linePen() set and no fill.
template <class Draw> [[nodiscard]] KitIcon lineGlyph(Draw draw)
{
    return KitIcon([draw](QPainter &p, const QRectF &box, const QColor &tint) {
        p.setPen(linePen(box, tint));
        p.setBrush(Qt::NoBrush);
        draw(p, box, tint);
    });
}

} // namespace GlyphGrid
