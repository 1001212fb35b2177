#pragma once

#include "imaging/work_pools.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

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
[[nodiscard]] QByteArray encode444(const QImage &image, int quality, PartsPool pool, int strips = 0);

// Draws on `count` rows of a picture `width` pixels wide, starting at its row
// `y0`: `rows` is that row, R, G, B, A bytes a pixel (alpha premultiplied),
// `stride` bytes a row.
using RowPainter = std::function<void(uchar *rows, qsizetype stride, int width, int y0, int count)>;

struct Reencoded
{
    enum class Failure
    {
        None,
        Decoding, // the picture is broken or cut short
        Encoding,
        Memory // no room for the pixels a turned photo needs at once
    };
    QByteArray jpeg;
    Failure failure = Failure::None;
    QString detail; // the decoder's or encoder's own words

    [[nodiscard]] bool ok() const { return failure == Failure::None; }
};

// How reencode444 goes about it; the defaults suit the program.
struct Reencoding
{
    // Rows a band (rounded up to whole block rows); 0 picks a height by the width.
    int bandRows = 0;
    // Decoders that share a photo stored on its side; 0 picks by the pool and the file.
    int decoders = 0;
    // Told as the decoding gets through `bytes`: what lies before the offset
    // given is never read again; bytes.size() once the decoding is over.
    std::function<void(qsizetype)> doneWith;
    // Work of the caller's that needs none of the photo's pixels but must be
    // done before `paint` runs (the marks drawn, say): beside the decoders
    // of a photo on its side, which paint nothing before they are done;
    // first thing otherwise.
    std::function<void()> alongside;
};

// Decodes the JPEG `bytes`, turns it upright by EXIF `orientation` (1..8),
// lets `paint` draw on each band of upright rows (R, G, B, 255 a pixel) on
// `pool` or the calling thread, and encodes the bands there as encode444
// would encode the whole drawn picture: the same pixels as the photo decoded
// whole, turned, drawn on and encoded, while the upright photo never exists
// whole. `paint` runs on several bands at once.
//
// A photo stored upright, mirrored or upside down (1..4) is decoded band by
// band on the calling thread as the bands are drawn and encoded, so only a
// few bands of pixels exist at a time. One stored on its side (5..8) has no
// upright row before its last stored row is decoded: it is decoded into
// strips of stored columns, one strip a band (by several decoders at once,
// each taking a part of the rows), and the strips are given back, by whole
// large pages, as their bands are laid out.
[[nodiscard]] Reencoded reencode444(QByteArrayView bytes, int orientation, const RowPainter &paint, int quality,
                                    PartsPool pool, const Reencoding &how = {});

// Encodes a picture of `size` whose rows (R, G, B, A, alpha premultiplied)
// `read` gives from the top, `count` at a time, as reencode444 encodes a
// photo stored upright: `paint` draws on each band on `pool` or the calling
// thread, and only a few bands of pixels exist at a time. `how.alongside`
// runs first; `how.doneWith` is not told. A failure of `read` is a
// decoding failure.
[[nodiscard]] Reencoded encodeRows444(QSize size, const std::function<bool(uchar **rows, int count)> &read,
                                      const RowPainter &paint, int quality, PartsPool pool, const Reencoding &how = {});

// Decodes the JPEG `bytes` (RGB, grey or CMYK) band by band straight into
// `pixels` turned upright by EXIF `orientation` (1..8): R, G, B, 255 a pixel,
// `stride` bytes a row, the upright size. The stored picture never exists
// beside the upright one, and the pixels are those of a whole decode turned
// after. False and `error` set when the data is broken or cut short.
[[nodiscard]] bool decodeUprightInto(QByteArrayView bytes, int orientation, uchar *pixels, qsizetype stride,
                                     QString *error = nullptr);

} // namespace JpegStrips
