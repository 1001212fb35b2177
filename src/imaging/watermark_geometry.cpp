/*
 * Pure arithmetic for placing marks. tileGrid settles the cell size and the counts per side, and
 * TileGrid::centres turns them into points around the canvas middle; a grid left at its defaults
 * is empty and yields no points.
 */
#include "imaging/watermark_geometry.h"

#include <algorithm>
#include <cmath>

namespace WatermarkGeometry {

qreal scaleFactor(QSizeF photo, QSizeF reference)
{
    const bool byWidth = photo.width() >= photo.height();
    const qreal divisor = byWidth ? reference.width() : reference.height();
    // Written as a negation so that NaN is refused too.
    if (!(divisor > 0) || !std::isfinite(divisor))
        return 0;
    return (byWidth ? photo.width() : photo.height()) / divisor;
}

int alphaOf(qreal opacity)
{
    if (!std::isfinite(opacity))
        return 0;
    // Rounds down: 0.5 gives 127.5, so 127.
    return std::clamp(int(std::floor(opacity * 255)), 0, 255);
}

TileGrid tileGrid(QSizeF canvas, QSizeF mark, qreal cellFactor)
{
    TileGrid grid;
    grid.canvas = canvas;
    // A mark of 100.7 x 20 with factor 1.5 has side 100 and cell width 150; 150 / 20 is over 4, so
    // the cell height becomes 80.
    const qreal side = std::max(std::floor(mark.width()), std::floor(mark.height()));
    const qreal cellWidth = cellFactor * side;
    if (!(cellWidth > 0) || !(mark.height() > 0) || !(canvas.width() > 0) || !(canvas.height() > 0))
        return grid;
    grid.cellWidth = cellWidth;
    grid.cellHeight =
        cellWidth / mark.height() > kMaxCellToMarkHeight ? kMaxCellToMarkHeight * mark.height() : cellWidth;
    // Canvas 1000, cell 150: (6 + 4) / 2 = 5 per side, so the outer centres lie 600 from the
    // middle, past the edge at 500.
    grid.columnsPerSide = (int(std::floor(canvas.width() / grid.cellWidth)) + 4) / 2;
    grid.rowsPerSide = (int(std::floor(canvas.height() / grid.cellHeight)) + 4) / 2;
    return grid;
}

QList<QPointF> TileGrid::centres() const
{
    QList<QPointF> out;
    if (isEmpty())
        return out;
    out.reserve(count());
    const auto order = [](int perSide) {
        QList<int> steps;
        for (int i = 0; i < perSide; ++i)
            steps << i;
        for (int i = 1; i < perSide; ++i)
            steps << -i;
        return steps;
    };
    const QList<int> columns = order(columnsPerSide);
    const QPointF middle(canvas.width() / 2, canvas.height() / 2);
    for (int j : order(rowsPerSide)) {
        for (int k : columns)
            out << middle + QPointF(k * cellWidth, j * cellHeight);
    }
    return out;
}

} // namespace WatermarkGeometry
