#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

// The batch compress tool's job for one photo: values only, so the worker
// shares nothing with the loop.
struct ToolCompressJob
{
    QString file;     // the photo on disk
    int quality = 75; // JPEG quality; PNG level quality / 10
    qint64 maxPixels = 5'000'000;
    QByteArray nativeFile; // the path's own bytes when the name is not UTF-8; empty: `file`
    // An open folder's descriptor: the photo is then its entry `nativeFile`,
    // read without following a link; -1: by the path.
    int folder = -1;
};

struct ToolCompressResult
{
    QByteArray bytes;      // the encoded photo; empty on failure
    QString error;         // for the user, when bytes is empty
    QSize size;            // of the encoded picture
    bool fallback = false; // the second, smaller encoding was used
    [[nodiscard]] bool ok() const { return !bytes.isEmpty(); }
};

// Reads the photo and decodes it by its content (not its name). When it has
// more than `maxPixels` pixels it is turned upright (EXIF orientation) and
// scaled down with nearest-neighbour sampling to width w / sqrt(w*h/max),
// the JPEG decoder's DCT scaling doing the first halvings. The name's
// extension picks the output: ".png" as PNG at level quality / 10, anything
// else as a baseline JPEG at `quality` with 4:4:4 chroma, carrying the
// source's EXIF block after the JFIF header and no colour profile. An output
// longer than the source file is encoded once more (PNG level 6, or JPEG
// quality 60 4:2:0) and kept whatever its length. Runs on a worker.
[[nodiscard]] ToolCompressResult compressToolImage(const ToolCompressJob &job);

// The workers of the compress tool (WorkPools::Pool::CompressTool): as many
// as its largest parallel setting.
inline constexpr int kMaxToolCompressJobs = 10;

// Raises Qt's decoder allocation limit once, to a finite size that lets
// 100-megapixel photos decode.
void ensureDecoderAllocationLimit();
