#pragma once

#include "iconfont/icon_names.h"

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

// `color` when it is present and not empty, else `defaultColor`.
[[nodiscard]] QString getColor(const QString &color, const QString &defaultColor);

namespace iconfont {

// The icon's art as stored: an SVG document whose paths carry their own fills.
[[nodiscard]] QByteArray artDocument(IconNames name);

// The document to draw: every path's fill becomes getColor(color, its own fill),
// and rgba() colours are split into rgb() plus an opacity, which the SVG renderer
// needs (it paints rgba() as opaque black). Empty when the art cannot be read.
[[nodiscard]] QByteArray build(IconNames name, const QString &color);

// Where art of `artSize` lands in `box`: scaled uniformly to fit, centred.
[[nodiscard]] QRectF fittedRect(const QSizeF &artSize, const QRectF &box);

// The size of the art's view box; empty when it cannot be read.
[[nodiscard]] QSizeF artSize(IconNames name);

// The icon drawn into a transparent image of `pixels` (fitted and centred).
[[nodiscard]] QImage render(IconNames name, const QString &color, const QSize &pixels);

// The icon in a square of `size` logical pixels for a screen of the given pixel
// ratio. Pixmaps are kept in a small cache keyed by name, colour, size and ratio.
// GUI thread only.
[[nodiscard]] QPixmap pixmap(IconNames name, qreal size, const QString &color = {}, qreal devicePixelRatio = 1.0);

// The icon as a QIcon for buttons and menus; it draws at whatever size it is asked
// for, and at reduced opacity in the disabled mode.
[[nodiscard]] QIcon icon(IconNames name, const QString &color = {});

// Byte budget of the pixmap cache.
inline constexpr qsizetype kPixmapCacheBytes = 8 * 1024 * 1024;
// Opacity of the disabled mode of icon().
inline constexpr qreal kDisabledOpacity = 0.4;

} // namespace iconfont
