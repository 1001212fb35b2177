#pragma once

#include <QByteArrayView>
#include <QSize>
#include <QtGlobal>

// What a picture's bytes may cost before any decoder sees them. A header
// claims a size; the decoders believe it and allocate (and, for a
// progressive JPEG, keep every coefficient of the frame) before the data
// shows there is nothing behind it, so a few hundred bytes could take a
// worker for seconds and a gigabyte or more. Every path that decodes a
// picture from outside (a photographer's file, a download, a data address)
// asks here first and decodes only what is admitted, in the format seen
// here: the headers are walked, every length is held to the bytes left, and
// a picture is held to what its bytes can hold. Cheap (one pass over the
// bytes, no allocation); runs on any thread.
namespace PictureGuard {

// The most pixels any picture may have: a decoded picture must fit in memory.
inline constexpr qint64 kMaxPixels = 200'000'000;
// Pictures this small pass whatever their bytes: a few bytes can hold them.
inline constexpr qint64 kAnyPixels = 64 * 64;
// A Huffman-coded JPEG spends at least one bit on every 8 x 8 block of its
// first scan, so a frame of more pixels than this many a byte of scan data
// cannot be complete; what is missing would come out grey.
inline constexpr qint64 kJpegPixelsPerByte = 512;
// A JPEG read in several scans (progressive, or one component a scan) keeps
// every coefficient of the frame, 128 bytes a block, until its last scan:
// at most this much, and at most this many scans (each pass walks every block).
inline constexpr qint64 kMaxCoefficientBytes = 512LL * 1024 * 1024;
inline constexpr int kMaxScans = 100;
// The most deflate can inflate a byte to: a PNG whose rows need more was cut.
inline constexpr qint64 kPngInflation = 1032;
// GIF and BMP: no photo comes in them (Qt's GIF reader holds its canvas
// twice, whatever the allocation limit); held to 4096 x 4096 pixels, and to
// what LZW or run-length coding can hold.
inline constexpr qint64 kMaxOtherPixels = 4096LL * 4096;
inline constexpr qint64 kOtherPixelsPerByte = 4096;
// libjpeg's own bound on what one decompressor may hold, a second line
// behind the checks here: the coefficients above and its row buffers.
inline constexpr qint64 kDecoderMemory = kMaxCoefficientBytes + 64LL * 1024 * 1024;

enum class Format
{
    None,
    Jpeg,
    Png,
    Gif,
    Bmp
};

enum class Refusal
{
    None,
    NotAPicture, // no format taken here, broken headers, or more claimed than the bytes hold
    TooLarge     // more pixels than asked for
};

struct Verdict
{
    Format format = Format::None;
    QSize size; // as stored (before any EXIF turn)
    Refusal refusal = Refusal::NotAPicture;

    [[nodiscard]] bool ok() const { return refusal == Refusal::None; }
    // The name Qt's reader knows the format by ("jpeg", "png"...): a reader
    // told it reads the bytes as what was checked, never as something else.
    [[nodiscard]] const char *qtFormat() const;
};

// Walks `bytes` and admits a JPEG, PNG, GIF or BMP whose headers are whole,
// whose pixels are at most `maxPixels` (and kMaxPixels) and whose data can
// hold them; anything else is refused. The first call also sets Qt's reader
// allocation limit (one setting for the whole process) to what kMaxPixels needs.
[[nodiscard]] Verdict inspect(QByteArrayView bytes, qint64 maxPixels = kMaxPixels);

// Sets Qt's reader allocation limit to what kMaxPixels needs, once (inspect does it too).
void ensureReaderLimit();

} // namespace PictureGuard
