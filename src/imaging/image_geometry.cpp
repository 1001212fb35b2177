#include "imaging/image_geometry.h"

#include <QTransform>

#include <cmath>

namespace ImageGeometry {

QSize budgetSize(QSize size, qint64 maxPixels)
{
    const qint64 pixels = qint64(size.width()) * size.height();
    if (maxPixels <= 0 || pixels <= maxPixels)
        return size;
    const double divisor = std::sqrt(double(pixels) / double(maxPixels));
    const int width = std::max(1, int(double(size.width()) / divisor));
    const int height = std::max(1, int(std::lround(double(width) * size.height() / size.width())));
    return {width, height};
}

bool swapsAxes(int orientation)
{
    return orientation >= 5 && orientation <= 8;
}

QSize orientedSize(QSize stored, int orientation)
{
    return swapsAxes(orientation) ? stored.transposed() : stored;
}

QImage applyOrientation(QImage image, int orientation)
{
    // Mirror first, then turn a quarter clockwise where needed (EXIF 2..8).
    switch (orientation) {
    case 2:
        return image.mirrored(true, false);
    case 3:
        return image.transformed(QTransform().rotate(180));
    case 4:
        return image.mirrored(false, true);
    case 5:
        return image.mirrored(false, true).transformed(QTransform().rotate(90));
    case 6:
        return image.transformed(QTransform().rotate(90));
    case 7:
        return image.mirrored(true, false).transformed(QTransform().rotate(90));
    case 8:
        return image.transformed(QTransform().rotate(270));
    default:
        return image;
    }
}

QImage resized(const QImage &image, QSize size)
{
    if (image.size() == size)
        return image;
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace ImageGeometry
