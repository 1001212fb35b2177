#pragma once

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

// Drawing shared by the picking views: the pick mark, ribbons, the "备注"
// button and how a picture fills or fits its box.
namespace PickPaint {

inline constexpr QColor kPicked{0x00, 0xE6, 0x4B};
inline constexpr QColor kRibbon{0xFF, 0xEF, 0x81};

// The part of a picture of `image` size that covers `box` (centred crop).
[[nodiscard]] QRectF coverSource(QSizeF image, QSizeF box);
// Where a picture of `image` size lies fitted whole in `box`, centred.
[[nodiscard]] QRectF containRect(QSizeF image, const QRectF &box);

// A round pick mark: green with a black check when picked, else black at
// 30 % with a white ring.
void pickMark(QPainter &p, const QRectF &circle, bool picked);
// A check mark drawn inside `box`.
void checkMark(QPainter &p, const QRectF &box, const QColor &color, qreal width);
// A 70 x 24 band turned by 315 degrees across a tile's top-left corner.
void ribbon(QPainter &p, QPointF tileTopLeft, const QString &text);
// The "备注" button of a tile.
void remarkButton(QPainter &p, const QRectF &r);

} // namespace PickPaint
