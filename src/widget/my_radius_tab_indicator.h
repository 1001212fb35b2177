#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;

// The look of the selected tab in the program's tab bars: a soft rounded
// highlight reaching 12 pixels past the tab on both sides, and a 2-pixel
// white line along the tab's bottom.
namespace MyRadiusTabIndicator {

inline const QColor kFill = QColor(0x00, 0xE6, 0x4B, 0x19);
inline const QColor kLine = Qt::white;
constexpr qreal kLineWidth = 2;

// The highlight of a tab at `tab`: top-left (x - 12, y + 9), size (w + 24, h - 20), radius 20.
[[nodiscard]] QRectF highlightRect(const QRectF &tab);
// The bottom line: the 2-pixel strip along the tab's bottom edge.
[[nodiscard]] QPainterPath clipPath(const QRectF &tab);
void paint(QPainter &painter, const QRectF &tab);

} // namespace MyRadiusTabIndicator
