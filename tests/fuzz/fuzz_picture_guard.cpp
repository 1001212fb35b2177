// The picture guard against the decoders it admits pictures for. A picture
// it admits decodes within the bounds it stands for (libjpeg's scans, the
// blocks they walk and its memory; libpng's sides), at the size it said; one
// it refuses as not a picture is one the decoder cannot take whole (its data
// ends early, or is broken), unless the decoder gave its rows without
// reading the file to its end: what lies past them the guard judges by its
// own rules (libjpeg and libpng make up rows their data ends short of, and
// never look at a damaged chunk or a second frame after the last row); one
// it refuses for size names a bound the picture passes. Pictures are decoded here when they are small enough for
// a fuzzing run (the guard's own bounds are for a photographer's machine);
// larger ones are held to the verdict's own sense alone.
//
// It checks cost as well as verdicts. What the guard lets a picture cost
// (its decoder's memory, the decode budget's figure) grows with the
// picture's bytes, at most as a real photo's does for its format: a few
// hundred bytes never buy a gigabyte. And an admitted picture decodes within
// that figure, and within processor time proportional to its pixels and
// that memory.

#include "allocation_peak.h"
#include "fuzz_support.h"
#include "imaging/jpeg_codec.h"
#include "imaging/jpeg_rows.h"
#include "imaging/picture_guard.h"
#include "imaging/png_rows.h"
#include "imaging/tool_compress.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <ctime>
#include <vector>

namespace {

using PictureGuard::Format;
using PictureGuard::Refusal;

// The most pixels decoded here, at a scale of 1/8 for a JPEG.
constexpr qint64 kDecodePixels = 4'000'000;

enum class Outcome
{
    Skipped, // too large to decode here
    Taken,   // every row came out, the file read to its end
    Unread,  // every row came out before the decoder reached the file's end
    Broken,  // the decoder stopped on the data
    Bounded  // the decoder stopped at one of its bounds
};

qint64 pixelsOf(QSize size)
{
    return qint64(size.width()) * size.height();
}

// The most an admitted picture's decoder may hold for each byte of it: a
// JPEG's coefficients (eight bytes a pixel for CMYK) at the pixels a byte of
// Huffman or several-scan arithmetic data may hold; an interlaced PNG's
// pixels (four bytes) at deflate's most for a 1-bit row; GIF's canvas twice
// and BMP's once at what LZW and run-length coding hold. Beside it, what a
// JPEG's rows may take at the widest frame, whatever its data.
qint64 mostPerByte(Format format)
{
    switch (format) {
    case Format::Jpeg:
        return 8 * PictureGuard::kJpegPixelsPerByte;
    case Format::Png:
        return 4 * 8 * PictureGuard::kPngInflation;
    case Format::Gif:
        return 8 * PictureGuard::kOtherPixelsPerByte;
    case Format::Bmp:
        return 4 * PictureGuard::kOtherPixelsPerByte;
    case Format::None:
        break;
    }
    return 0;
}
constexpr qint64 kRowsAtMost = 160LL * 1024 * 1024;
// What a decode here holds beside the decoder's own: its row, the sanitizers' books.
constexpr qint64 kDecodeSlack = 4LL * 1024 * 1024;

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

Outcome jpegOutcome(const QByteArray &bytes, QSize *size, bool *arithmetic)
{
    const std::optional<JpegCodec::Header> header = JpegCodec::readHeader(bytes);
    if (!header)
        return Outcome::Broken;
    if (pixelsOf(header->size) > kDecodePixels)
        return Outcome::Skipped;
    JpegRows rows;
    const auto stopped = [&rows] {
        const QString why = rows.error();
        const bool bound = why.startsWith(QLatin1String("too many scans")) ||
                           why.startsWith(QLatin1String("too much work")) ||
                           why.startsWith(QLatin1String("Backing store"));
        return bound ? Outcome::Bounded : Outcome::Broken;
    };
    if (!rows.start(bytes, JpegRows::Layout::Rgb32, 8))
        return stopped();
    *arithmetic = rows.arithmetic();
    *size = header->size;
    std::vector<uchar> line(size_t(rows.width()) * 4);
    for (int y = 0; y < rows.height(); ++y) {
        uchar *into = line.data();
        if (!rows.read(&into, 1))
            return stopped();
    }
    // Read to its end marker: libjpeg takes the marker that ends a scan's
    // data, and looks no further, whatever follows it.
    const bool ended = bytes.endsWith(QByteArrayView("\xFF\xD9", 2)) && rows.consumed() >= bytes.size();
    return ended ? Outcome::Taken : Outcome::Unread;
}

Outcome pngOutcome(const QByteArray &bytes, QSize *size)
{
    PngRows rows;
    if (!rows.start(bytes, PngRows::Layout::Argb32Premultiplied))
        return rows.error().contains(QLatin1String("exceeds user limit")) ? Outcome::Bounded : Outcome::Broken;
    *size = QSize(rows.width(), rows.height());
    if (pixelsOf(*size) > kDecodePixels)
        return Outcome::Skipped;
    std::vector<uchar> line(size_t(rows.width()) * 4);
    for (int y = 0; y < rows.height(); ++y) {
        uchar *into = line.data();
        if (!rows.read(&into, 1))
            return Outcome::Broken;
    }
    return rows.consumed() < bytes.size() ? Outcome::Unread : Outcome::Taken;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool limited = (ensureDecoderAllocationLimit(), true);
    Q_UNUSED(limited);
    const QByteArray bytes = FuzzSupport::bytesOf(data, size);
    const PictureGuard::Verdict seen = PictureGuard::inspect(bytes);

    // The verdict's own sense.
    if (seen.ok()) {
        FUZZ_CHECK(seen.format != Format::None && !seen.size.isEmpty(), "an admitted picture has a format and a size");
        FUZZ_CHECK(pixelsOf(seen.size) <= PictureGuard::kMaxPixels, "an admitted picture is within the pixels");
        FUZZ_CHECK(seen.decoderBytes <= mostPerByte(seen.format) * qint64(size) + kRowsAtMost,
                   "what an admitted picture may cost grows with its bytes");
    } else if (seen.refusal == Refusal::TooLarge) {
        const qint64 side = std::max(seen.size.width(), seen.size.height());
        FUZZ_CHECK(seen.maxSide > 0 ? side > seen.maxSide : pixelsOf(seen.size) > seen.maxPixels,
                   "a picture refused for size passes the bound it names");
        FUZZ_CHECK(!PictureGuard::tooLargeText(seen).isEmpty(), "a refusal for size says it");
    }

    // What the decoders do with it, and what it costs them.
    QSize decoded;
    Outcome outcome = Outcome::Skipped;
    qint64 held = 0;
    bool arithmetic = false;
    const double started = threadSeconds();
    {
        AllocationPeak peak;
        if (seen.format == Format::Jpeg)
            outcome = jpegOutcome(bytes, &decoded, &arithmetic);
        else if (seen.format == Format::Png)
            outcome = pngOutcome(bytes, &decoded);
        held = peak.bytes();
    }
    const double seconds = threadSeconds() - started;
    if (seen.ok() && outcome != Outcome::Skipped) {
        if (AllocationPeak::available())
            FUZZ_CHECK(held <= seen.decoderBytes + kDecodeSlack,
                       "an admitted picture decodes within the memory the guard said");
        FUZZ_CHECK(seconds <= 1 + 1e-7 * double(pixelsOf(seen.size) + seen.decoderBytes),
                   "an admitted picture decodes in time proportional to its pixels and memory");
    }
    if (outcome != Outcome::Skipped) {
        if (seen.ok()) {
            FUZZ_CHECK(outcome != Outcome::Bounded, "an admitted picture stays within the decoder's bounds");
            FUZZ_CHECK((outcome != Outcome::Taken && outcome != Outcome::Unread) || decoded == seen.size,
                       "an admitted picture decodes at the size the guard saw");
        } else if (seen.refusal == Refusal::NotAPicture && !arithmetic && !seen.tooManySegments) {
            // (Arithmetic data may end anywhere and still give every row: a
            // frame of several scans is refused for what its few bytes would
            // cost, not for rows its decoder could not make.)
            FUZZ_CHECK(outcome != Outcome::Taken, "a picture refused as not one is one its decoder cannot take whole");
        }
    }

    // GIF and BMP: Qt's readers, in the format seen, make no canvas larger than the guard saw.
    if (seen.ok() && (seen.format == Format::Gif || seen.format == Format::Bmp) &&
        pixelsOf(seen.size) <= kDecodePixels) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, seen.qtFormat());
        QImage image;
        if (reader.read(&image))
            FUZZ_CHECK(image.width() <= seen.size.width() && image.height() <= seen.size.height(),
                       "Qt's reader makes no picture larger than the guard saw");
    }
    return 0;
}
