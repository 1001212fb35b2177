#pragma once

#include <QImage>
#include <QImageIOHandler>
#include <QSize>

// Sizes and turns shared by the image jobs.
namespace ImageGeometry {

// The size a picture of `size` is scaled to so that it has about `maxPixels`
// pixels: the width w / sqrt(w * h / maxPixels) truncated, the height in
// proportion to the nearest pixel. `size` itself when it is within the budget.
[[nodiscard]] QSize budgetSize(QSize size, qint64 maxPixels);

// Whether EXIF orientation `orientation` (1..8) swaps width and height.
[[nodiscard]] bool swapsAxes(int orientation);
[[nodiscard]] QSize orientedSize(QSize stored, int orientation);

// The EXIF orientation (1..8) that a reader's transformation stands for.
[[nodiscard]] int orientationOf(QImageIOHandler::Transformations t);

// `kept` itself when it has `size` and `format` and nothing else holds it,
// so its pixels can be written over; a new picture otherwise. A worker
// handling photo after photo of one size keeps its memory this way instead
// of taking fresh pages for each.
[[nodiscard]] QImage reusedOrNew(QImage kept, QSize size, QImage::Format format);

// The picture as a viewer shows it: EXIF orientation applied to the pixels.
[[nodiscard]] QImage applyOrientation(QImage image, int orientation);

// Exactly `size`, resampled with an area-averaging filter when it shrinks.
[[nodiscard]] QImage resized(const QImage &image, QSize size);

// Exactly `size`, interpolated bilinearly on the calling thread: a small
// picture made large while the UI waits, which Qt's smooth scaling would
// split across its global pool.
[[nodiscard]] QImage enlarged(const QImage &image, QSize size);

} // namespace ImageGeometry
