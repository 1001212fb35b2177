#pragma once

#include <QColor>
#include <QPainterPath>

class QImage;
class QPainter;
class QRect;
class QRectF;

// The painting the photo cards share (projects, portfolios, packages): a
// rounded tile with a border that turns green under the pointer, the cover
// rounded at the top only and cropped to fill, and the photo count pill.
namespace CardPainting {

constexpr int kOverlayMargin = 8;
constexpr int kPillHeight = 22;
// Under what lies over a cover, so it reads on any photo.
inline const QColor kOverlayFill(0, 0, 0, 0x8C);

// Fills the card's rounded tile and returns its outline for paintBorder.
QPainterPath fillCard(QPainter &p, const QRect &rect, int radius);
// Clips to `cover`, rounded at the top only (call between save and restore).
void clipToCover(QPainter &p, const QRectF &cover, int radius);
// `image` cropped to fill `cover`, or a dimmed photo glyph while there is none.
void paintCover(QPainter &p, const QRectF &cover, const QImage &image, qreal pixelRatio);
// The photo count at the cover's bottom right; nothing for none.
void paintPhotoCount(QPainter &p, const QRectF &cover, qint64 count, qreal pixelRatio);
// The border, green while hovered.
void paintBorder(QPainter &p, const QPainterPath &card, bool hovered);

} // namespace CardPainting
