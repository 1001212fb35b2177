#pragma once

#include "page/widget/photo/photo_card.h"

#include <QImage>
#include <QRectF>
#include <QStringList>

class QPainter;

// Paints the cards of a photo grid: a square picture box (the thumbnail
// fitted and centred) with its marks, a blank of 7 and the caption.
namespace PhotoCardPainter {

inline constexpr int kGap = 7;
[[nodiscard]] int captionHeight(PhotoCardStyle style);
// The whole card `width` wide: the square box, the gap and the caption.
[[nodiscard]] int cellHeight(PhotoCardStyle style, int width);
// The picture box within a card's rectangle.
[[nodiscard]] QRectF pictureRect(const QRectF &cell);

// The caption's lines, laid out once per card and width.
struct Caption
{
    int width = -1;
    QStringList chips;     // the tags that fit on the first line
    QStringList nameLines; // the name, cut with an ellipsis
};
[[nodiscard]] Caption layoutCaption(const PhotoCard &card, PhotoCardStyle style, int width);

struct State
{
    bool selected = false;
    bool hovered = false;
};
// `picture` scaled to `px` device pixels the way a smooth paint scales it,
// once: what a fitted picture is made of.
[[nodiscard]] QImage scaledOnce(const QImage &picture, QSize px);
// `part` of the picture scaled to `px` the same way.
[[nodiscard]] QImage scaledPart(const QImage &picture, const QRectF &part, QSize px);
// The decoded thumbnail as paint() shows it in a card `width` wide: scaled
// down smoothly, once, to the device pixels of the picture box (never
// enlarged). A thumbnail that fits is copied as it is; a larger one is scaled
// at every paint.
[[nodiscard]] QImage fitted(const QImage &thumb, int width, qreal dpr);
// Draws a picture already at its size (fitted()) centred on `centre`, on
// whole device pixels and without smoothing: a copy, not a scale.
void drawCentred(QPainter &painter, const QPointF &centre, const QImage &picture);
void paint(QPainter &painter, const QRectF &cell, const PhotoCard &card, const Caption &caption, const QImage &thumb,
           PhotoCardStyle style, State state);
// The tile that opens the upload menu: a square with a green plus.
void paintUploadTile(QPainter &painter, const QRectF &cell, bool hovered);

} // namespace PhotoCardPainter
