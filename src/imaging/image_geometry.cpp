#include "imaging/image_geometry.h"

#include <QColorSpace>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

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

int orientationOf(QImageIOHandler::Transformations t)
{
    switch (int(t)) {
    case QImageIOHandler::TransformationMirror:
        return 2;
    case QImageIOHandler::TransformationRotate180:
        return 3;
    case QImageIOHandler::TransformationFlip:
        return 4;
    case QImageIOHandler::TransformationFlipAndRotate90:
        return 5;
    case QImageIOHandler::TransformationRotate90:
        return 6;
    case QImageIOHandler::TransformationMirrorAndRotate90:
        return 7;
    case QImageIOHandler::TransformationRotate270:
        return 8;
    default:
        return 1;
    }
}

QImage reusedOrNew(QImage kept, QSize size, QImage::Format format)
{
    if (kept.size() == size && kept.format() == format && kept.isDetached())
        return kept;
    kept = QImage(); // gone before the new one is taken, not beside it
    return QImage(size, format);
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

namespace {

// A source pixel's share of an output pixel, in 1/256: a channel times its
// share fits 16 bits, and so does the sum of the shares' products.
constexpr int kShareBits = 8;
// Beyond this many source pixels to one output pixel the shares get too coarse.
constexpr int kMaxShrink = 64;

// Along one axis, for each output pixel: the source pixels it covers and
// their shares of it (the part of each that falls inside), summing to 256.
struct Taps
{
    QList<int> first;     // per output pixel: its first source pixel
    QList<int> offset;    // per output pixel: where its shares start in `share`; one more at the end
    QList<quint16> share; // one per source pixel covered, in order
};

Taps tapsFor(int from, int to)
{
    Taps t;
    t.first.reserve(to);
    t.offset.reserve(to + 1);
    t.share.reserve(from + to);
    // Measured in 1/`to` of a source pixel: output i spans [i * from, (i + 1) * from).
    for (int i = 0; i < to; ++i) {
        const qint64 a = qint64(i) * from;
        const qint64 b = a + from;
        const int k0 = int(a / to);
        const int k1 = int((b - 1) / to);
        t.first.append(k0);
        t.offset.append(int(t.share.size()));
        int total = 0;
        qsizetype largest = t.share.size();
        for (int k = k0; k <= k1; ++k) {
            const qint64 covered = std::min(b, qint64(k + 1) * to) - std::max(a, qint64(k) * to);
            const int w = int((covered << kShareBits) / from);
            if (largest == t.share.size() || w > t.share[largest])
                largest = t.share.size();
            t.share.append(quint16(w));
            total += w;
        }
        t.share[largest] = quint16(t.share[largest] + ((1 << kShareBits) - total));
    }
    t.offset.append(int(t.share.size()));
    return t;
}

// Area-averaging shrink of a 32-bit picture whose channels average as they
// are (RGB32, premultiplied ARGB32), on the calling thread: Qt's smooth
// scaling splits a large picture across the global thread pool, where the UI
// thread's own painting waits for its turn. Rows are averaged down first (a
// multiply-add of 16-bit lanes over whole rows), then across. Source row y
// comes from `rowOf(y)`, asked for in rising order (a row at most twice in a
// row); output row j is written where `rowAt(j)` points, then handed on by
// `done(j)`. False when `rowOf` gives no row.
template <class RowOf, class RowAt, class Done>
bool shrinkRows(QSize from, RowOf rowOf, QSize size, RowAt rowAt, Done done)
{
    const Taps x = tapsFor(from.width(), size.width());
    const Taps y = tapsFor(from.height(), size.height());
    const int lanes = 4 * from.width(); // the bytes of a source row
    // One output row's source rows summed down: per source pixel a 64-bit
    // word of four 16-bit lanes, the channels in the pixel's byte order.
    QList<quint64> sum(from.width());
    for (int j = 0; j < size.height(); ++j) {
        auto *acc = reinterpret_cast<quint16 *>(sum.data());
        std::fill(acc, acc + lanes, quint16(0));
        for (int k = y.offset[j]; k < y.offset[j + 1]; ++k) {
            const uchar *src = rowOf(y.first[j] + k - y.offset[j]);
            if (!src)
                return false;
            const auto w = quint16(y.share[k]);
            for (int i = 0; i < lanes; ++i)
                acc[i] = quint16(acc[i] + w * src[i]);
        }
        // Back to whole channel values, still a lane each.
        quint64 *down = sum.data();
        for (int i = 0; i < from.width(); ++i)
            down[i] = ((down[i] + 0x0080008000800080ULL) >> 8) & 0x00ff00ff00ff00ffULL;

        quint32 *line = rowAt(j);
        for (int i = 0; i < size.width(); ++i) {
            const quint64 *from = down + x.first[i] - x.offset[i];
            quint64 c = 0x0080008000800080ULL;
            for (int k = x.offset[i]; k < x.offset[i + 1]; ++k)
                c += x.share[k] * from[k];
            line[i] = quint32((c >> 8) & 0xff) | quint32((c >> 16) & 0xff00) | quint32((c >> 24) & 0xff0000) |
                      quint32((c >> 32) & 0xff000000);
        }
        done(j);
    }
    return true;
}

// Whether shrinkRows can make `size` of `image`.
bool averagesDown(const QImage &image, QSize size)
{
    const bool averages =
        image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32_Premultiplied;
    return averages && shrinksByAveraging(image.size(), size);
}

// Rows of `image` for shrinkRows.
auto rowsOf(const QImage &image)
{
    return [&image](int y) { return image.constScanLine(y); };
}

// shrinkRows into `out`, each row laid upright by `orientation` as it is made.
bool shrinkInto(QSize from, const std::function<const uchar *(int)> &rowOf, QSize stored, int orientation, QImage &out)
{
    if (orientation < 2 || orientation > 8)
        return shrinkRows(
            from, rowOf, stored, [&out](int j) { return reinterpret_cast<quint32 *>(out.scanLine(j)); }, [](int) {});
    // No shrunk picture lying on its side: each row is laid in place as it is made.
    std::vector<quint32> row(static_cast<size_t>(stored.width()));
    return shrinkRows(
        from, rowOf, stored, [&row](int) { return row.data(); },
        [&](int j) {
            layTurned(reinterpret_cast<const uchar *>(row.data()), 0, 1, j, stored, orientation, out.bits(),
                      out.bytesPerLine());
        });
}

// A picture of `size` for `image`'s pixels, in `reuse` when it fits.
QImage outputFor(const QImage &image, QSize size, QImage reuse)
{
    QImage out = reusedOrNew(std::move(reuse), size, image.format());
    if (out.isNull())
        return out;
    out.setDevicePixelRatio(image.devicePixelRatio());
    out.setColorSpace(image.colorSpace());
    return out;
}

} // namespace

QImage resized(const QImage &image, QSize size)
{
    if (image.size() == size)
        return image;
    if (!averagesDown(image, size))
        return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage out = outputFor(image, size, {});
    if (!out.isNull())
        shrinkInto(image.size(), rowsOf(image), size, 1, out);
    return out;
}

bool shrinksByAveraging(QSize from, QSize to)
{
    return !to.isEmpty() && to.width() <= from.width() && to.height() <= from.height() &&
           from.width() <= kMaxShrink * to.width() && from.height() <= kMaxShrink * to.height();
}

QImage shrunkUpright(QSize from, const std::function<const uchar *(int)> &rowOf, QSize upright, int orientation,
                     QImage reuse)
{
    const QSize stored = orientedSize(upright, orientation);
    if (!shrinksByAveraging(from, stored))
        return {};
    QImage out = reusedOrNew(std::move(reuse), upright, QImage::Format_RGB32);
    if (out.isNull() || !shrinkInto(from, rowOf, stored, orientation, out))
        return {};
    return out;
}

void layTurned(const uchar *from, qsizetype fromStride, int count, int sy, QSize stored, int orientation, uchar *to,
               qsizetype toStride)
{
    const int width = stored.width();
    const int height = stored.height();
    const auto in = [from, fromStride](int k) { return reinterpret_cast<const quint32 *>(from + k * fromStride); };
    const auto out = [to, toStride](int y) { return reinterpret_cast<quint32 *>(to + y * toStride); };
    if (orientation < 2 || orientation > 8) {
        for (int k = 0; k < count; ++k)
            std::copy(in(k), in(k) + width, out(sy + k));
        return;
    }
    if (orientation <= 4) {
        // Mirrors and the half turn keep rows rows: 2 mirrors them, 4 flips
        // their order, 3 does both.
        for (int k = 0; k < count; ++k) {
            quint32 *row = out(orientation == 2 ? sy + k : height - 1 - (sy + k));
            if (orientation == 4)
                std::copy(in(k), in(k) + width, row);
            else
                std::reverse_copy(in(k), in(k) + width, row);
        }
        return;
    }
    // The quarter turns: stored column x becomes upright row x (5, 6) or
    // width - 1 - x (7, 8); stored row y becomes upright column y (5, 8) or
    // height - 1 - y (6, 7). A band's rows land side by side in each row.
    const bool columnsBackwards = orientation == 6 || orientation == 7;
    const bool rowsBackwards = orientation == 7 || orientation == 8;
    for (int x = 0; x < width; ++x) {
        quint32 *row = out(rowsBackwards ? width - 1 - x : x);
        if (columnsBackwards) {
            row += height - 1 - sy;
            for (int k = 0; k < count; ++k)
                *(row - k) = in(k)[x];
        } else {
            row += sy;
            for (int k = 0; k < count; ++k)
                row[k] = in(k)[x];
        }
    }
}

QImage resizedUpright(const QImage &image, QSize upright, int orientation, QImage reuse)
{
    const bool turns = orientation >= 2 && orientation <= 8;
    const QSize stored = orientedSize(upright, orientation);
    const bool shrinks = image.size() != stored;
    if (!shrinks && !turns)
        return image;
    // Qt's scaler and turns for what shrinkRows and layTurned do not take.
    if (image.depth() != 32 || (shrinks && !averagesDown(image, stored)))
        return applyOrientation(resized(image, stored), orientation);
    QImage out = outputFor(image, upright, std::move(reuse));
    if (out.isNull())
        return out;
    if (shrinks)
        shrinkInto(image.size(), rowsOf(image), stored, orientation, out);
    else
        layTurned(image.constBits(), image.bytesPerLine(), stored.height(), 0, stored, orientation, out.bits(),
                  out.bytesPerLine());
    return out;
}

namespace {

// `a` and `b` mixed, `w` of 256 parts of `b`, each channel of the packed pixels.
quint32 mix(quint32 a, quint32 b, quint32 w)
{
    const quint32 v = 256 - w;
    const quint32 rb = (((a & 0xff00ffU) * v + (b & 0xff00ffU) * w) >> 8) & 0xff00ffU;
    const quint32 ag = (((a >> 8) & 0xff00ffU) * v + ((b >> 8) & 0xff00ffU) * w) & 0xff00ff00U;
    return rb | ag;
}

struct Tap
{
    int first = 0;
    int second = 0;
    quint32 weight = 0; // of the second, in 256 parts
};

// For each of `to` pixels, the two of `from` around its centre.
std::vector<Tap> taps(int from, int to)
{
    std::vector<Tap> out(size_t(std::max(0, to)));
    for (int i = 0; i < to; ++i) {
        const double at = std::clamp((i + 0.5) * from / to - 0.5, 0.0, double(from - 1));
        const int first = int(at);
        out[size_t(i)] = {first, std::min(first + 1, from - 1), quint32(std::lround((at - first) * 256))};
    }
    return out;
}

} // namespace

QImage enlarged(const QImage &image, QSize size)
{
    if (image.isNull() || size.isEmpty())
        return {};
    const QImage::Format format =
        image.format() == QImage::Format_RGB32 ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
    const QImage source = image.convertToFormat(format);
    QImage out(size, format);
    if (out.isNull())
        return {};
    out.setColorSpace(source.colorSpace());
    const std::vector<Tap> columns = taps(source.width(), size.width());
    const std::vector<Tap> rows = taps(source.height(), size.height());
    for (int y = 0; y < size.height(); ++y) {
        const Tap &row = rows[size_t(y)];
        const auto *above = reinterpret_cast<const quint32 *>(source.constScanLine(row.first));
        const auto *below = reinterpret_cast<const quint32 *>(source.constScanLine(row.second));
        auto *line = reinterpret_cast<quint32 *>(out.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const Tap &c = columns[size_t(x)];
            line[x] = mix(mix(above[c.first], above[c.second], c.weight),
                          mix(below[c.first], below[c.second], c.weight), row.weight);
        }
    }
    return out;
}

} // namespace ImageGeometry
