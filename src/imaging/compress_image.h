#pragma once

#include "imaging/image_file.h"
#include "imaging/picture_guard.h"

#include <QFuture>
#include <QString>

// What the compression job reads; a copy, so the job shares nothing with the
// queue or the dialog that asked for it.
struct CompressJob
{
    // What comes out. ByName: the upload queue's photos, PNG for a ".png"
    // name and JPEG carrying the source's EXIF block for anything else.
    // Jpeg: a plain JPEG of any picture the codecs read (the profile's
    // pictures), transparency laid on white and no metadata carried.
    enum class Output
    {
        ByName,
        Jpeg
    };

    QString file;         // the picture on disk
    QString name;         // its file name; the extension picks PNG or JPEG (ByName)
    qint64 fileSize = -1; // what the encoding is held against; the file's own length when negative
    int quality = 75;     // JPEG quality; PNG level quality / 10
    qint64 maxPixels = 2'000'000;
    Output output = Output::ByName;
};

// The profile's pictures (the WeChat QR code, the card's background): any
// picture as a JPEG of quality 70 within `maxPixels`.
inline constexpr int kPictureQuality = 70;
[[nodiscard]] CompressJob pictureJob(const QString &file, qint64 maxPixels);

// Limits of what the job accepts (a decoded picture's pixels must fit in
// memory; larger files are no photo a worker can hold).
inline constexpr qint64 kMaxSourcePixels = PictureGuard::kMaxPixels;
inline constexpr qint64 kMaxSourceBytes = qint64(1) << 31;
inline constexpr int kJpegFallbackQuality = 60;
inline constexpr int kPngFallbackLevel = 6;

// Reads the file, turns it upright (EXIF orientation), scales it down to the
// pixel budget and encodes it again: by name, a ".png" name as PNG at level
// quality / 10 and anything else as JPEG at `quality` with 4:4:4 chroma
// carrying the source's EXIF block; as Jpeg, a JPEG at `quality` with 4:4:4
// chroma over white. An encoding longer than the file is done once more (PNG
// level 6, JPEG quality 60 4:2:0) and kept whatever its length. The EXIF
// values come from the file's own bytes. Runs on a worker thread; a file that
// cannot be read or decoded gives a failure with a message.
[[nodiscard]] ImageResult compressImage(const CompressJob &job);

// compressImage in the imaging pool: co_await it from the UI loop.
[[nodiscard]] QFuture<ImageResult> compressImageAsync(CompressJob job);
