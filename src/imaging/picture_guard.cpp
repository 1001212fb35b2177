#include "imaging/picture_guard.h"

#include <QImageReader>

#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>
#include <mutex>

namespace PictureGuard {

namespace {

const uchar *at(QByteArrayView bytes, qsizetype i)
{
    return reinterpret_cast<const uchar *>(bytes.data()) + i;
}

quint32 be16(QByteArrayView b, qsizetype i)
{
    return quint32(at(b, i)[0]) << 8 | at(b, i)[1];
}

quint32 be32(QByteArrayView b, qsizetype i)
{
    return be16(b, i) << 16 | be16(b, i + 2);
}

quint32 le16(QByteArrayView b, qsizetype i)
{
    return quint32(at(b, i)[1]) << 8 | at(b, i)[0];
}

quint32 le32(QByteArrayView b, qsizetype i)
{
    return le16(b, i + 2) << 16 | le16(b, i);
}

// What a format's data holds when the check lies elsewhere.
constexpr qint64 kAllOfThem = std::numeric_limits<qint64>::max();

Verdict refused(Format format = Format::None, QSize size = {})
{
    return {format, size, Refusal::NotAPicture};
}

Verdict tooLarge(Format format, QSize size, qint64 maxPixels, qint64 maxSide = 0)
{
    return {format, size, Refusal::TooLarge, maxPixels, maxSide};
}

// Held to the caller's bound and the format's own; then to what the data holds.
Verdict judged(Format format, qint64 width, qint64 height, qint64 maxPixels, qint64 formatMax, qint64 holds)
{
    if (width <= 0 || height <= 0 || width > INT_MAX || height > INT_MAX)
        return refused(format);
    const QSize size{int(width), int(height)};
    const qint64 pixels = width * height; // both below 2^31: no overflow
    const qint64 bound = std::min({maxPixels, formatMax, kMaxPixels});
    if (pixels > bound)
        return tooLarge(format, size, bound);
    if (pixels > kAnyPixels && pixels > holds)
        return refused(format, size);
    return {format, size, Refusal::None};
}

// ---- JPEG

constexpr int kMaxComponents = 4;
constexpr qint64 kJpegMaxSide = 65500;

struct Frame
{
    bool seen = false;
    bool progressive = false;
    bool arithmetic = false;
    qint64 width = 0;
    qint64 height = 0;
    int components = 0;
    int h[kMaxComponents] = {};
    int v[kMaxComponents] = {};
    int ids[kMaxComponents] = {};
};

// The blocks libjpeg keeps of component `c` (rounded up to whole MCUs as it
// allocates them): each holds 64 coefficients of two bytes.
qint64 componentBlocks(const Frame &f, int c)
{
    const int hMax = *std::max_element(f.h, f.h + f.components);
    const int vMax = *std::max_element(f.v, f.v + f.components);
    const auto ceilDiv = [](qint64 a, qint64 b) { return (a + b - 1) / b; };
    const qint64 across = ceilDiv(ceilDiv(f.width * f.h[c], hMax), 8);
    const qint64 down = ceilDiv(ceilDiv(f.height * f.v[c], vMax), 8);
    return ceilDiv(across, f.h[c]) * f.h[c] * ceilDiv(down, f.v[c]) * f.v[c];
}

// The coefficients libjpeg keeps for the whole frame.
qint64 coefficientBytes(const Frame &f)
{
    qint64 blocks = 0;
    for (int c = 0; c < f.components; ++c)
        blocks += componentBlocks(f, c);
    return blocks * 128;
}

// libjpeg's rows at full size, the most it holds beside the coefficients:
// for each component a few row groups of samples (the context its
// upsampling looks at), and the colours of a row group, four bytes a pixel.
qint64 decoderRowBytes(const Frame &f)
{
    const int vMax = *std::max_element(f.v, f.v + f.components);
    qint64 rows = 0;
    for (int c = 0; c < f.components; ++c)
        rows += (f.width + 7) / 8 * 8 * f.h[c] * f.v[c] * 8 * 4;
    return rows + f.width * 4 * vMax * 8 * 2;
}

bool readFrame(QByteArrayView body, int marker, Frame &f)
{
    // Baseline, extended and progressive, Huffman or arithmetic: what
    // libjpeg decodes. Lossless and hierarchical frames it refuses anyway.
    static constexpr int kTaken[] = {0xC0, 0xC1, 0xC2, 0xC9, 0xCA};
    if (f.seen || std::find(std::begin(kTaken), std::end(kTaken), marker) == std::end(kTaken))
        return false;
    if (body.size() < 6 || *at(body, 0) != 8)
        return false;
    f.seen = true;
    f.progressive = marker == 0xC2 || marker == 0xCA;
    f.arithmetic = marker == 0xC9 || marker == 0xCA;
    f.height = be16(body, 1); // 0 would be given later by a DNL marker, which libjpeg does not take
    f.width = be16(body, 3);
    f.components = *at(body, 5);
    if (f.width > kJpegMaxSide || f.height > kJpegMaxSide) // libjpeg's own bound
        return false;
    if (f.components < 1 || f.components > kMaxComponents || body.size() != 6 + 3 * f.components)
        return false;
    for (int c = 0; c < f.components; ++c) {
        const int factors = *at(body, 6 + 3 * c + 1);
        f.ids[c] = *at(body, 6 + 3 * c);
        f.h[c] = factors >> 4;
        f.v[c] = factors & 0x0F;
        if (f.h[c] < 1 || f.h[c] > 4 || f.v[c] < 1 || f.v[c] > 4)
            return false;
    }
    return true;
}

// After a scan header: the entropy-coded data runs to the next marker
// (0xFF followed by anything but a stuffed zero, a restart or more fill).
qsizetype scanEnd(QByteArrayView bytes, qsizetype from)
{
    const qsizetype n = bytes.size();
    qsizetype pos = from;
    while (pos < n) {
        const void *ff = std::memchr(at(bytes, pos), 0xFF, size_t(n - pos));
        if (!ff)
            return n;
        const qsizetype mark = static_cast<const uchar *>(ff) - at(bytes, 0);
        qsizetype next = mark + 1;
        while (next < n && *at(bytes, next) == 0xFF)
            ++next;
        if (next >= n)
            return n;
        const uchar code = *at(bytes, next);
        if (code != 0x00 && (code < 0xD0 || code > 0xD7))
            return mark;
        pos = next + 1;
    }
    return n;
}

Verdict inspectJpeg(QByteArrayView bytes, qint64 maxPixels)
{
    const qsizetype n = bytes.size();
    Frame frame;
    int scans = 0;
    int segments = 0;
    bool multiScan = false;
    qint64 scanBytes = 0;
    qint64 work = 0; // blocks walked, over every scan
    qsizetype pos = 2;
    while (pos < n) {
        if (*at(bytes, pos) != 0xFF) {
            // Stray bytes between segments: libjpeg skips to the next marker.
            const void *ff = std::memchr(at(bytes, pos), 0xFF, size_t(n - pos));
            if (!ff)
                break;
            pos = static_cast<const uchar *>(ff) - at(bytes, 0);
        }
        while (pos < n && *at(bytes, pos) == 0xFF)
            ++pos;
        if (pos >= n)
            break;
        const int marker = *at(bytes, pos++);
        if (marker == 0xD9) // the end of the picture; what follows is not read
            break;
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (marker == 0xD8 || pos + 2 > n)
            return refused(Format::Jpeg);
        // Scans have their own bound; every other segment is counted.
        if (marker != 0xDA && ++segments > kMaxSegments) {
            Verdict flood = refused(Format::Jpeg);
            flood.tooManySegments = true;
            return flood;
        }
        const qsizetype length = be16(bytes, pos);
        // An application segment or a comment that says it is shorter than
        // its own length field: libjpeg skips nothing and reads on after it.
        if (length < 2 && ((marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE)) {
            pos += 2;
            continue;
        }
        if (length < 2 || pos + length > n)
            return refused(Format::Jpeg);
        const QByteArrayView body = bytes.sliced(pos + 2, length - 2);
        pos += length;
        // A DNL segment (0xDC) is passed over like any other: libjpeg skips it.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            if (!readFrame(body, marker, frame))
                return refused(Format::Jpeg);
        } else if (marker == 0xDA) {
            if (!frame.seen || body.isEmpty())
                return refused(Format::Jpeg);
            const int inScan = *at(body, 0);
            if (inScan < 1 || inScan > frame.components || body.size() != 4 + 2 * inScan)
                return refused(Format::Jpeg);
            if (++scans > kMaxScans)
                return refused(Format::Jpeg);
            if (scans == 1)
                multiScan = frame.progressive || inScan < frame.components;
            for (int i = 0; i < inScan; ++i) {
                const int id = *at(body, 1 + 2 * i);
                const int *c = std::find(frame.ids, frame.ids + frame.components, id);
                if (c == frame.ids + frame.components)
                    return refused(Format::Jpeg); // libjpeg stops at a component the frame lacks
                work += componentBlocks(frame, int(c - frame.ids));
            }
            const qsizetype end = scanEnd(bytes, pos);
            scanBytes += end - pos;
            pos = end;
        }
    }
    if (!frame.seen || scans == 0)
        return refused(Format::Jpeg);
    const qint64 holds = !frame.arithmetic ? scanBytes * kJpegPixelsPerByte
                         : multiScan       ? scanBytes * kArithmeticPixelsPerByte
                                           : kAllOfThem;
    Verdict sized = judged(Format::Jpeg, frame.width, frame.height, maxPixels, kMaxPixels, holds);
    if (!sized.ok())
        return sized;
    // Within its pixels, a frame may still ask more than the largest real
    // photos do: it is too large for what it is, by the share it passes.
    const qint64 pixels = frame.width * frame.height;
    const qint64 coefficients = coefficientBytes(frame);
    if (multiScan && coefficients > kMaxCoefficientBytes)
        return tooLarge(Format::Jpeg, sized.size, pixels * kMaxCoefficientBytes / coefficients);
    if (work > kMaxScanBlocks)
        return tooLarge(Format::Jpeg, sized.size, pixels * kMaxScanBlocks / work);
    sized.decoderBytes = decoderRowBytes(frame) + (multiScan ? coefficients : 0);
    return sized;
}

// ---- PNG

constexpr char kPngSignature[] = "\x89PNG\r\n\x1A\n";

bool chunkName(QByteArrayView type)
{
    return std::all_of(type.begin(), type.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

int pngChannels(int colourType)
{
    switch (colourType) {
    case 0:
    case 3:
        return 1;
    case 2:
        return 3;
    case 4:
        return 2;
    case 6:
        return 4;
    default:
        return 0;
    }
}

Verdict inspectPng(QByteArrayView bytes, qint64 maxPixels)
{
    const qsizetype n = bytes.size();
    qsizetype pos = 8;
    qint64 width = 0;
    qint64 height = 0;
    int bitsPerPixel = 0;
    bool interlaced = false;
    qint64 idat = 0;
    bool header = false;
    while (pos + 8 <= n) {
        const qint64 length = be32(bytes, pos);
        const QByteArrayView type = bytes.sliced(pos + 4, 4);
        // Every chunk within the bytes left: Qt's reader allocates what
        // the length says before it finds the data is not there.
        if (length > 0x7FFFFFFF || length + 12 > n - pos || !chunkName(type))
            return refused(Format::Png);
        const qsizetype data = pos + 8;
        if (!header) {
            if (type != "IHDR" || length != 13)
                return refused(Format::Png);
            header = true;
            width = be32(bytes, data);
            height = be32(bytes, data + 4);
            const int depth = *at(bytes, data + 8);
            const int channels = pngChannels(*at(bytes, data + 9));
            if (channels == 0 || (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16))
                return refused(Format::Png);
            bitsPerPixel = channels * depth;
            interlaced = *at(bytes, data + 12) != 0;
        } else if (type == "IDAT") {
            idat += length;
        } else if (type == "IEND") {
            break;
        }
        pos = data + length + 4;
    }
    if (!header || idat == 0)
        return refused(Format::Png);
    Verdict sized = judged(Format::Png, width, height, maxPixels, kMaxPixels, kAllOfThem);
    if (!sized.ok())
        return sized;
    // The filtered rows deflate must give: a filter byte and the row's bits, each row.
    if ((1 + (width * bitsPerPixel + 7) / 8) * height > kPngInflation * idat)
        return refused(Format::Png, sized.size);
    if (width > kMaxPngSide || height > kMaxPngSide)
        return tooLarge(Format::Png, sized.size, 0, kMaxPngSide);
    if (interlaced && width * height > kMaxInterlacedPngPixels)
        return tooLarge(Format::Png, sized.size, kMaxInterlacedPngPixels);
    // libpng's row and the one before it, and a row as we lay it out; an
    // interlaced picture decoded whole.
    const qint64 row = (width * bitsPerPixel + 7) / 8 + 1;
    sized.decoderBytes = 2 * row + width * 8 + (interlaced ? width * height * 4 : 0);
    return sized;
}

// ---- GIF

// Colour table bytes from a GIF's flags byte, when it says there is one.
qsizetype gifTable(int flags)
{
    return (flags & 0x80) ? 3 * (qsizetype(2) << (flags & 7)) : 0;
}

// Past data sub-blocks from `pos`; -1 when the bytes end first. `total` gains their data.
qsizetype gifBlocks(QByteArrayView bytes, qsizetype pos, qint64 *total = nullptr)
{
    while (pos < bytes.size()) {
        const int size = *at(bytes, pos++);
        if (size == 0)
            return pos;
        pos += size;
        if (total)
            *total += size;
    }
    return -1;
}

Verdict inspectGif(QByteArrayView bytes, qint64 maxPixels)
{
    if (bytes.size() < 13)
        return refused(Format::Gif);
    // Qt draws the first frame on a canvas the size of the logical screen.
    qint64 width = le16(bytes, 6);
    qint64 height = le16(bytes, 8);
    qsizetype pos = 13 + gifTable(*at(bytes, 10));
    while (pos < bytes.size()) {
        const int kind = *at(bytes, pos++);
        if (kind == 0x21) { // an extension: its label, then sub-blocks
            pos = pos < bytes.size() ? gifBlocks(bytes, pos + 1) : -1;
        } else if (kind == 0x2C) {
            if (pos + 9 > bytes.size())
                return refused(Format::Gif);
            width = std::max<qint64>(width, qint64(le16(bytes, pos)) + le16(bytes, pos + 4));
            height = std::max<qint64>(height, qint64(le16(bytes, pos + 2)) + le16(bytes, pos + 6));
            pos += 9 + gifTable(*at(bytes, pos + 8)) + 1; // and the LZW code size
            qint64 coded = 0;
            if (pos > bytes.size() || gifBlocks(bytes, pos, &coded) < 0)
                return refused(Format::Gif);
            Verdict seen = judged(Format::Gif, width, height, maxPixels, kMaxOtherPixels, coded * kOtherPixelsPerByte);
            if (seen.ok())
                seen.decoderBytes = width * height * 4 * 2; // Qt's reader holds its canvas twice
            return seen;
        } else {
            break; // the trailer, or no GIF
        }
        if (pos < 0)
            break;
    }
    return refused(Format::Gif); // no frame
}

// ---- BMP

Verdict inspectBmp(QByteArrayView bytes, qint64 maxPixels)
{
    if (bytes.size() < 26)
        return refused(Format::Bmp);
    const qint64 offset = le32(bytes, 10);
    const quint32 info = le32(bytes, 14);
    qint64 width = 0;
    qint64 height = 0;
    int bits = 0;
    quint32 compression = 0;
    if (info == 12) { // OS/2
        width = le16(bytes, 18);
        height = le16(bytes, 20);
        bits = int(le16(bytes, 24));
    } else if (info >= 40 && bytes.size() >= 14 + 40) {
        width = qint32(le32(bytes, 18));
        height = qint32(le32(bytes, 22));
        bits = int(le16(bytes, 28));
        compression = le32(bytes, 30);
        height = height < 0 ? -height : height; // stored top down
    } else {
        return refused(Format::Bmp);
    }
    const qint64 data = bytes.size() - offset;
    if (offset < 14 + qint64(info) || data <= 0 ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return refused(Format::Bmp);
    qint64 holds = data * kOtherPixelsPerByte; // run-length coded
    if (compression == 0 || compression == 3) {
        // Plain rows, each padded to four bytes: all of them must be there.
        const qint64 row = ((std::min<qint64>(width, INT_MAX) * bits + 31) / 32) * 4;
        holds = row > 0 && data / row >= height ? kAllOfThem : 0;
    } else if (compression != 1 && compression != 2) {
        return refused(Format::Bmp); // JPEG or PNG inside, or unknown
    }
    Verdict seen = judged(Format::Bmp, width, height, maxPixels, kMaxOtherPixels, holds);
    if (seen.ok())
        seen.decoderBytes = width * height * 4; // decoded whole by Qt's reader
    return seen;
}

} // namespace

void ensureReaderLimit()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Qt's default (128 MB) stops at about 32 megapixels; the pixel
        // bounds here come first, and this still bounds any buffer Qt makes.
        QImageReader::setAllocationLimit(int(kMaxPixels * 4 / (1024 * 1024)) + 1);
    });
}

QString pixelsText(qint64 pixels)
{
    if (pixels >= 100'000'000) {
        // Hundredths of 亿, the last zero dropped: "2", "1.5", "1.67".
        const qint64 hundredths = pixels / 1'000'000;
        QString number = QString::number(hundredths / 100);
        if (const qint64 rest = hundredths % 100; rest % 10 != 0)
            number += QStringLiteral(".%1").arg(rest, 2, 10, QLatin1Char('0'));
        else if (rest != 0)
            number += QStringLiteral(".%1").arg(rest / 10);
        return number + QStringLiteral("亿像素");
    }
    if (pixels >= 10'000)
        return QString::number(pixels / 10'000) + QStringLiteral("万像素");
    return QString::number(pixels) + QStringLiteral("像素");
}

QString boundText(const Verdict &verdict)
{
    if (verdict.maxSide > 0)
        return QStringLiteral("宽和高不能超过") + pixelsText(verdict.maxSide);
    return QStringLiteral("不能超过") + pixelsText(verdict.maxPixels);
}

QString tooLargeText(const Verdict &verdict)
{
    return QStringLiteral("图片像素过多（%1×%2），").arg(verdict.size.width()).arg(verdict.size.height()) +
           boundText(verdict);
}

const char *Verdict::qtFormat() const
{
    switch (format) {
    case Format::Jpeg:
        return "jpeg";
    case Format::Png:
        return "png";
    case Format::Gif:
        return "gif";
    case Format::Bmp:
        return "bmp";
    case Format::None:
        break;
    }
    return "";
}

Verdict inspect(QByteArrayView bytes, qint64 maxPixels)
{
    ensureReaderLimit();
    if (bytes.size() >= 3 && std::memcmp(bytes.data(), "\xFF\xD8\xFF", 3) == 0)
        return inspectJpeg(bytes, maxPixels);
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0)
        return inspectPng(bytes, maxPixels);
    if (bytes.size() >= 6 &&
        (std::memcmp(bytes.data(), "GIF87a", 6) == 0 || std::memcmp(bytes.data(), "GIF89a", 6) == 0))
        return inspectGif(bytes, maxPixels);
    if (bytes.size() >= 2 && std::memcmp(bytes.data(), "BM", 2) == 0)
        return inspectBmp(bytes, maxPixels);
    return refused();
}

} // namespace PictureGuard
