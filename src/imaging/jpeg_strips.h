#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>

#include <functional>

class QThreadPool;

// Full-resolution-chroma (4:4:4) JPEG encoding spread over several threads.
// The picture is cut into horizontal strips whose height is a whole number of
// 8-pixel block rows; each strip is encoded on its own and the strips' scans
// are joined into one baseline JPEG with a restart marker between them (the
// restart interval is one strip). Restart markers reset what the decoder
// carries from block to block, so the file decodes to the very pixels a
// single-threaded encoding gives.
namespace JpegStrips {

// Encodes `image` at `quality` as JpegCodec::encode with Chroma::Full444
// would, on `pool` and the calling thread (which works too, so calling from
// one of the pool's own threads cannot stall). One strip for small pictures,
// and whenever the strips do not come out with the same tables. Empty on failure.
[[nodiscard]] QByteArray encode444(const QImage &image, int quality, QThreadPool *pool, int strips = 0);

// Draws on `count` rows of a picture `width` pixels wide, starting at its row
// `y0`: `rows` is that row, R, G, B, A bytes a pixel (alpha premultiplied),
// `stride` bytes a row.
using RowPainter = std::function<void(uchar *rows, qsizetype stride, int width, int y0, int count)>;

struct Reencoded
{
    enum class Failure
    {
        None,
        Decoding, // the JPEG is broken, cut short or in colours without RGB (CMYK)
        Encoding
    };
    QByteArray jpeg;
    Failure failure = Failure::None;
    QString detail; // the decoder's or encoder's own words

    [[nodiscard]] bool ok() const { return failure == Failure::None; }
};

// Decodes the JPEG `bytes` as stored (no EXIF turn) band by band on the
// calling thread, lets `paint` draw on each band (R, G, B, 255 a pixel) on
// `pool` or the calling thread, and encodes the bands there as encode444
// would encode the whole drawn picture: the same pixels, while only a few
// bands of pixels exist at a time. `paint` runs on several bands at once.
// `bandRows` (rounded up to whole block rows): for tests; 0 picks a height
// by the width.
[[nodiscard]] Reencoded reencode444(QByteArrayView bytes, const RowPainter &paint, int quality, QThreadPool *pool,
                                    int bandRows = 0);

// Decodes the JPEG `bytes` (RGB or grey) band by band straight into
// `pixels` turned upright by EXIF `orientation` (1..8): R, G, B, 255 a pixel,
// `stride` bytes a row, the upright size. The stored picture never exists
// beside the upright one, and the pixels are those of a whole decode turned
// after. False and `error` set when the data is broken, cut short or CMYK.
[[nodiscard]] bool decodeUprightInto(QByteArrayView bytes, int orientation, uchar *pixels, qsizetype stride,
                                     QString *error = nullptr);

} // namespace JpegStrips
