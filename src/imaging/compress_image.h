#pragma once

#include "imaging/image_file.h"

#include <QFuture>
#include <QString>

// The values of an upload item that the compression job reads; a copy, so
// the job shares nothing with the queue.
struct CompressJob
{
    QString file; // the photo on disk
    QString name; // its file name; the extension picks PNG or JPEG
    qint64 fileSize = 0;
    int quality = 75; // JPEG quality; PNG level quality / 10
    qint64 maxPixels = 2'000'000;
};

// Limits of what the job accepts (a decoded picture's pixels must fit in memory).
inline constexpr qint64 kMaxSourcePixels = 200'000'000;
inline constexpr int kJpegFallbackQuality = 60;
inline constexpr int kPngFallbackLevel = 6;

// Reads the file, turns it upright (EXIF orientation), scales it down to the
// pixel budget and encodes it again: a ".png" name as PNG at level
// quality / 10, anything else as JPEG at `quality` with 4:4:4 chroma carrying
// the source's EXIF block. An encoding longer than the file is done once more
// (PNG level 6, JPEG quality 60 4:2:0) and kept whatever its length. The EXIF
// values come from the file's own bytes. Runs on a worker thread; a file that
// cannot be read or decoded gives a failure with a message.
[[nodiscard]] ImageResult compressImage(const CompressJob &job);

// compressImage in the imaging pool: co_await it from the UI loop.
[[nodiscard]] QFuture<ImageResult> compressImageAsync(CompressJob job);
