#pragma once

#include <QByteArray>
#include <QFuture>
#include <QImage>

class QWidget;

// Saving a view as a picture (a business card, a share card): the view alone,
// nothing around it, rendered at a pixel ratio of its own so the picture stays
// sharp when printed or sent on, and encoded as PNG off the UI loop.
namespace WidgetCapture {

// The least pixel ratio of a saved picture.
inline constexpr qreal kMinRatio = 3.0;

// The screen's ratio, but at least kMinRatio.
[[nodiscard]] qreal captureRatio(qreal devicePixelRatio);

// `widget` and its children painted at `ratio` device pixels per pixel; what
// the widget leaves unpainted (rounded corners) stays transparent.
[[nodiscard]] QImage render(QWidget *widget, qreal ratio);

// The PNG bytes of `image`, encoded in the imaging pool.
[[nodiscard]] QFuture<QByteArray> encodePng(QImage image);

} // namespace WidgetCapture
