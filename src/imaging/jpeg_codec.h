#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

// JPEG through libturbojpeg: DCT-scaled decoding straight into a QImage and
// encoding with a chosen chroma subsampling, which Qt's writer cannot do.
namespace JpegCodec {

enum class Chroma
{
    Full444,
    Half420
};

struct Header
{
    QSize size;
    bool cmyk = false; // CMYK or YCCK: the decoders here turn it into RGB as Qt's reader would
};

// The size and colour space from the frame header; nothing when the bytes are
// not a JPEG libturbojpeg can read.
[[nodiscard]] std::optional<Header> readHeader(QByteArrayView bytes, QString *error = nullptr);

// The scale factor (1/1, 1/2, 1/4 or 1/8) that gives the smallest picture
// still at least `atLeast` in both directions; 1 when `atLeast` is empty.
[[nodiscard]] int scaleDenominator(QSize full, QSize atLeast);

// Decodes at 1/`denominator` of the full size into Format_RGB32. A null
// image and `error` set when PictureGuard refuses the bytes, or the data is
// broken, cut short or holds less than the frame claims, or would pass
// libjpeg's bounds (JpegRows). The pixels go into `reuse` when it has that
// size and format and nothing else holds it. Every decode here asks
// PictureGuard (its callers ask first too, for their own bounds and words).
[[nodiscard]] QImage decode(QByteArrayView bytes, int denominator, QString *error = nullptr, QImage reuse = {});

// Decodes at the DCT scale just above `upright` (the size wanted, upright),
// shrinks to it on the calling thread and turns the pixels upright by EXIF
// `orientation` (1..8); `full` is the header's size. A shrink takes the
// decoder's rows as they come, so the decoded picture never exists whole.
// Format_RGB32, in `reuse` when it fits (ImageGeometry::reusedOrNew). A null
// image and `error` set as for decode().
[[nodiscard]] QImage decodeUpright(QByteArrayView bytes, QSize full, int orientation, QSize upright,
                                   QString *error = nullptr, QImage reuse = {});

// Decodes at full size straight into `pixels` (Format_RGBA8888_Premultiplied
// layout: R, G, B, 255 per pixel, `stride` bytes a row), which must hold the
// header's size. False and `error` set as for decode().
[[nodiscard]] bool decodeRgbaInto(QByteArrayView bytes, uchar *pixels, int stride, QString *error = nullptr);

// Encodes at `quality` (1..100). Any QImage format; alpha is dropped. The
// RGBA8888 formats are read as they are, premultiplied or not: their red,
// green and blue bytes go to the encoder unchanged.
[[nodiscard]] QByteArray encode(const QImage &image, int quality, Chroma chroma, QString *error = nullptr);

} // namespace JpegCodec
