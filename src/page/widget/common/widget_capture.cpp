/*
 * Paints a widget into an image and encodes that image as PNG. render must run on the UI thread;
 * encodePng queues the work on imagingPool and returns a future at once. The task holds its own
 * image, so the widget may change or go meanwhile.
 */
#include "page/widget/common/widget_capture.h"

#include "imaging/imaging_pool.h"

#include <QBuffer>
#include <QPainter>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace WidgetCapture {

qreal captureRatio(qreal devicePixelRatio)
{
    return std::max(devicePixelRatio, kMinRatio);
}

QImage render(QWidget *widget, qreal ratio)
{
    if (!widget || ratio <= 0)
        return {};
    // Rounds up to whole pixels, less a tiny amount so that noise in the product adds no extra
    // row.
    const QSize pixels(int(std::ceil(widget->width() * ratio - 1e-6)), int(std::ceil(widget->height() * ratio - 1e-6)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    widget->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    return image;
}

QFuture<QByteArray> encodePng(QImage image)
{
    return QtConcurrent::run(&imagingPool(), [image = std::move(image)] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // A failed save gives an empty array, dropping bytes already written.
        if (!image.save(&buffer, "PNG"))
            return QByteArray();
        return bytes;
    });
}

} // namespace WidgetCapture
