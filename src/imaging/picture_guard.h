#pragma once

#include <QByteArrayView>
#include <QSize>
#include <QString>
#include <QtGlobal>

// What a picture's bytes may cost before any decoder sees them. A header
// claims a size; the decoders believe it and allocate (and, for a
// progressive JPEG, keep every coefficient of the frame) before the data
// shows there is nothing behind it, so a few hundred bytes could take a
// worker for seconds and a gigabyte or more. Every path that decodes a
// picture from outside (a photographer's file, a download, a data address)
// asks here first and decodes only what is admitted, in the format seen
// here: the headers are walked, every length is held to the bytes left, a
// picture is held to what its bytes can hold, and what decoding it takes
// (its pixels, a JPEG's coefficients and the blocks its scans walk) to what
// the largest real photos take. Cheap (one pass over the bytes, no
// allocation); runs on any thread.
namespace PictureGuard {

// The most pixels any picture may have: a decoded picture must fit in memory.
inline constexpr qint64 kMaxPixels = 200'000'000;
// Pictures this small pass whatever their bytes: a few bytes can hold them.
inline constexpr qint64 kAnyPixels = 64 * 64;
// A Huffman-coded JPEG spends at least one bit on every 8 x 8 block of its
// first scan, so a frame of more pixels than this many a byte of scan data
// cannot be complete; what is missing would come out grey.
inline constexpr qint64 kJpegPixelsPerByte = 512;
// Arithmetic coding can hold a flat block in a small part of a bit, so its
// data may end anywhere. A frame read in one scan costs its rows alone and
// stays free of a bound on bytes; one read in several keeps every
// coefficient (below), and is held to this many pixels a byte of scan data.
// `jpegtran -arithmetic -progressive` (libjpeg-turbo 2.1) writes real
// photos in 5 to 20 pixels a byte, a white product shot with a photo in a
// twentieth of its width in 258, and a blank white page from an editor's
// JPEG in 255: twice the flattest. Only a picture of one exact value, which
// no camera makes, holds less (200 MP in a few hundred bytes, the frame
// this bound stops).
inline constexpr qint64 kArithmeticPixelsPerByte = 512;
// Marker segments (application data, comments, tables) before and between
// the scans. libjpeg keeps each segment it is asked to save at the end of a
// list it walks every time, and Qt's reader asks it to save comments, EXIF
// and colour profiles, so their cost grows with the square of their number.
// Cameras write a few dozen; a colour profile takes at most 255 and an
// editor's long XMP packet a few hundred more.
inline constexpr int kMaxSegments = 512;
// A JPEG read in several scans (progressive, or one component a scan) keeps
// every coefficient of the frame, 128 bytes a block, until its last scan:
// at most this much, what three full-size components of kMaxPixels take
// (a 4:4:4 photo of 200 MP), and at most this many scans.
inline constexpr qint64 kMaxCoefficientBytes = 1280LL * 1024 * 1024;
inline constexpr int kMaxScans = 100;
// Each scan walks every block of its components again, whatever its data
// holds: at most this many blocks walked over all the scans, what the
// largest real progressive photos take (a CMYK photo in libjpeg's 18 scans
// at the coefficients' bound, a 4:4:4 one of 200 MP in mozjpeg's), some
// seconds of a worker. A frame of 100 near-empty scans would take a minute.
inline constexpr qint64 kMaxScanBlocks = 24 * (kMaxPixels / 64);
// The most deflate can inflate a byte to: a PNG whose rows need more was cut.
inline constexpr qint64 kPngInflation = 1032;
// libpng's own bound on a PNG's sides.
inline constexpr qint64 kMaxPngSide = 1'000'000;
// An interlaced PNG's passes fill the whole picture before its first row is
// whole, so it is decoded whole (4 bytes a pixel): at most this many pixels.
// A plain one is read row by row.
inline constexpr qint64 kMaxInterlacedPngPixels = 50'000'000;
// GIF and BMP are decoded whole by Qt's readers (the GIF one holds its canvas
// twice): held to a page scanned at 600 dpi up to A3, and to what LZW or
// run-length coding can hold.
inline constexpr qint64 kMaxOtherPixels = 80'000'000;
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
    TooLarge     // more pixels than asked for, or than a picture of its kind may have
};

struct Verdict
{
    Format format = Format::None;
    QSize size; // as stored (before any EXIF turn)
    Refusal refusal = Refusal::NotAPicture;
    // Refused as too large: the most pixels a picture like this one may
    // have, or (when set) the longest side.
    qint64 maxPixels = 0;
    qint64 maxSide = 0;
    // Admitted: the most memory its decoder holds beside the rows it gives
    // (a JPEG's coefficients and row buffers, a picture decoded whole), for
    // the decode budget; the caller adds what it keeps of the pixels.
    qint64 decoderBytes = 0;
    // Refused as not a picture for its number of segments alone (its decoder
    // might read it whole, at the square of their number).
    bool tooManySegments = false;

    [[nodiscard]] bool ok() const { return refusal == Refusal::None; }
    // The name Qt's reader knows the format by ("jpeg", "png"...): a reader
    // told it reads the bytes as what was checked, never as something else.
    [[nodiscard]] const char *qtFormat() const;
};

// Walks `bytes` and admits a JPEG, PNG, GIF or BMP whose headers are whole,
// whose pixels are at most `maxPixels` (and the bounds above) and whose data
// can hold them; anything else is refused: as too large when only a bound of
// size (pixels, sides, a JPEG's coefficients or scan work) stops it, as not
// a picture otherwise (more segments than kMaxSegments among them). The
// first call also sets Qt's reader allocation limit (one setting for the
// whole process) to what kMaxPixels needs.
[[nodiscard]] Verdict inspect(QByteArrayView bytes, qint64 maxPixels = kMaxPixels);

// What a refusal for size tells the user: the picture's size and the bound
// it passes ("图片像素过多（20000×15000），不能超过2亿像素").
[[nodiscard]] QString tooLargeText(const Verdict &verdict);
// The bound alone ("不能超过2亿像素", "宽和高不能超过100万像素").
[[nodiscard]] QString boundText(const Verdict &verdict);
// A number of pixels as the user reads it: "2亿像素", "8000万像素", floored.
[[nodiscard]] QString pixelsText(qint64 pixels);

// Sets Qt's reader allocation limit to what kMaxPixels needs, once (inspect does it too).
void ensureReaderLimit();

} // namespace PictureGuard
