#pragma once

#include <QImage>
#include <QImageIOHandler>
#include <QSize>

#include <functional>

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

// applyOrientation(resized(image, the stored size of `upright`), orientation),
// the shrunk rows laid upright as they are made rather than turned after, in
// `reuse` when it fits (see reusedOrNew): `image` is the picture as stored.
[[nodiscard]] QImage resizedUpright(const QImage &image, QSize upright, int orientation, QImage reuse = {});

// Whether resized() averages a picture of `from` down to `to` itself (a
// shrink, at most 64 times either way) rather than through Qt's scaler.
[[nodiscard]] bool shrinksByAveraging(QSize from, QSize to);

// resizedUpright() of an RGB32 picture of `from` pixels that never exists
// whole: its row y comes from `rowOf(y)`, asked for in rising order (a row at
// most twice in a row). Null when `rowOf` gives null or the sizes do not
// shrink by averaging.
[[nodiscard]] QImage shrunkUpright(QSize from, const std::function<const uchar *(int)> &rowOf, QSize upright,
                                   int orientation, QImage reuse = {});

// Lays `count` rows of 32-bit pixels, rows sy .. sy + count - 1 of a picture
// of `stored` size as stored (`from` is row sy, `fromStride` bytes a row),
// where EXIF `orientation` puts them in the upright picture `to` (`toStride`
// bytes a row). The pixels move unchanged: a picture laid row by row is
// applyOrientation's.
void layTurned(const uchar *from, qsizetype fromStride, int count, int sy, QSize stored, int orientation, uchar *to,
               qsizetype toStride);

// Exactly `size`, interpolated bilinearly on the calling thread: a small
// picture made large while the UI waits, which Qt's smooth scaling would
// split across its global pool.
[[nodiscard]] QImage enlarged(const QImage &image, QSize size);

} // namespace ImageGeometry
