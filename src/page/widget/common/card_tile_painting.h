#pragma once

#include <QColor>
#include <QPainterPath>

class QImage;
class QPainter;
class QRect;
class QRectF;
class QWidget;
class RemotePicture;

// The painting the photo cards share (projects, portfolios, packages): a
// rounded tile with a border that turns green under the pointer, the cover
// rounded at the top only and cropped to fill, and the photo count pill.
namespace CardPainting {

constexpr int kOverlayMargin = 8;
constexpr int kPillHeight = 22;
// Under what lies over a cover, so it reads on any photo.
inline const QColor kOverlayFill(0, 0, 0, 0x8C);

// Asks `picture` for the cover at `url`, `width` pixels wide on `card`'s
// screen; a hidden card fetches nothing (it asks when it shows) and lets go
// of a cover that is no longer its own.
void loadCover(RemotePicture &picture, QWidget *card, const QString &url, int width);
// Turns on smoothing, fills the card's rounded tile and returns its outline
// for paintBorder.
QPainterPath fillCard(QPainter &p, const QRect &rect, int radius);
// Clips to `cover`, rounded at the top only, and paints there `image` cropped
// to fill it, or a dimmed photo glyph while there is none. The clip stays for
// what lies over the cover (call between save and restore).
void paintCover(QPainter &p, const QRectF &cover, int radius, const QImage &image, qreal pixelRatio);
// The photo count at the cover's bottom right; nothing for none.
void paintPhotoCount(QPainter &p, const QRectF &cover, qint64 count, qreal pixelRatio);
// The border, green while hovered.
void paintBorder(QPainter &p, const QPainterPath &card, bool hovered);

} // namespace CardPainting
