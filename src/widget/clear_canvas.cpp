#include "widget/clear_canvas.h"

#include <QPainter>
#include <QRegion>

#include <cmath>

QImage clearCanvas(QSizeF size, qreal dpr)
{
    QImage out(QSize(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr))),
               QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(dpr);
    out.fill(Qt::transparent);
    return out;
}

void copyCanvas(QPainter &p, QPoint at, const QImage &canvas, const QRegion &area)
{
    const QRect whole(at, canvas.deviceIndependentSize().toSize());
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (const QRect &r : area) {
        if (!r.intersects(whole))
            continue;
        // A clip of one rectangle (within the paint's own region) keeps Qt
        // on its whole-picture blend.
        p.setClipRect(r & whole);
        p.drawImage(at, canvas);
    }
    p.restore();
}
