#pragma once

#include <QList>
#include <QPointF>
#include <QSizeF>

// Where watermarks go, without any pixels: the factor that turns preview
// units into photo pixels, a mark's alpha, and the grid of tiled marks.
namespace WatermarkGeometry {

// Cell side per mark side for text and for pictures.
inline constexpr qreal kTextCellFactor = 1.5;
inline constexpr qreal kImageCellFactor = 1.6;
// A cell is never higher than this many mark heights (long, low texts).
inline constexpr qreal kMaxCellToMarkHeight = 4;

// Photo pixels per preview unit for a photo of `photo` pixels composed
// against `reference`: width over width for landscape and square photos,
// height over height for portrait ones. 0 when the side it divides by is not
// positive (nothing laid out yet): callers refuse to draw then.
[[nodiscard]] qreal scaleFactor(QSizeF photo, QSizeF reference);

// The 8-bit alpha of an opacity from 0 to 1: floor(opacity x 255), clamped.
[[nodiscard]] int alphaOf(qreal opacity);

// The grid of tiled marks over a canvas. Columns per side n and rows per
// side m give (2n - 1) x (2m - 1) marks centred on the canvas centre, the
// outer ones reaching past the edges so turned rows still cover the corners.
struct TileGrid
{
    QSizeF canvas;
    qreal cellWidth = 0;
    qreal cellHeight = 0;
    int columnsPerSide = 0; // n
    int rowsPerSide = 0;    // m

    [[nodiscard]] bool isEmpty() const { return columnsPerSide <= 0 || rowsPerSide <= 0; }
    [[nodiscard]] int count() const { return (2 * columnsPerSide - 1) * (2 * rowsPerSide - 1); }
    // Mark centres in drawing order: rows 0, 1 .. m-1, then -1 .. -(m-1);
    // within a row columns 0, 1 .. n-1, then -1 .. -(n-1). The order shows
    // where turned marks overlap.
    [[nodiscard]] QList<QPointF> centres() const;
};

// The grid for marks of `mark` size (cell side = `cellFactor` x the larger
// whole side of the mark). Empty when the mark has no size.
[[nodiscard]] TileGrid tileGrid(QSizeF canvas, QSizeF mark, qreal cellFactor);

} // namespace WatermarkGeometry
