#pragma once

#include <QByteArray>
#include <QImage>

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

} // namespace JpegStrips
