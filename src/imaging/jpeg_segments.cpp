/*
 * Finds metadata in a JPEG by walking its marker segments up to the first scan, without decoding
 * any pixels. walk() does the stepping and bounds checks and hands each segment to a callback,
 * which returns false to stop early. The three public functions are such callbacks plus a last
 * step: reading a TIFF directory, joining numbered chunks, or copying whole segments. Bodies are
 * views into the caller's bytes, so nothing is copied until a result is built.
 */
#include "imaging/jpeg_segments.h"

#include <QList>

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

namespace JpegSegments {

namespace {

// The lengths are spelled out because the signatures end in zero bytes, where a view made from the
// literal alone would stop.
constexpr QByteArrayView kExif("Exif\0\0", 6);
constexpr QByteArrayView kXmp("http://ns.adobe.com/xap/1.0/\0", 29);
constexpr QByteArrayView kIcc("ICC_PROFILE\0", 12);
constexpr int kApp1 = 0xE1;
constexpr int kApp2 = 0xE2;

quint32 byteAt(QByteArrayView b, qsizetype i)
{
    // Through quint8, since a signed char would turn 0xE1 into a negative number and break the
    // comparisons and shifts.
    return quint8(b[i]);
}

// Each segment before the first scan, as `marker` and its body, until `take` says enough.
void walk(QByteArrayView jpeg, const std::function<bool(int marker, QByteArrayView body, qsizetype at)> &take)
{
    const qsizetype n = jpeg.size();
    if (n < 4 || byteAt(jpeg, 0) != 0xFF || byteAt(jpeg, 1) != 0xD8)
        return;
    qsizetype pos = 2;
    // Four bytes must remain: the marker's two and the two of its length.
    while (pos + 4 <= n) {
        if (byteAt(jpeg, pos) != 0xFF) {
            ++pos; // stray bytes: on to the next marker, as libjpeg goes
            continue;
        }
        const int marker = int(byteAt(jpeg, pos + 1));
        if (marker == 0xFF) {
            ++pos; // fill
            continue;
        }
        if (marker == 0xDA || marker == 0xD9)
            return;
        // These markers stand alone, with no length after them, so only their own two bytes are
        // passed.
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            pos += 2;
            continue;
        }
        const qsizetype length = qsizetype(byteAt(jpeg, pos + 2) << 8 | byteAt(jpeg, pos + 3));
        if (length < 2) {
            pos += 4;
            continue;
        }
        // The length counts its own two bytes but not the marker: 16 means a body of 14 and the
        // next marker 18 bytes on. A segment that runs past the end stops the walk and is not
        // handed on.
        if (pos + 2 + length > n)
            return;
        if (!take(marker, jpeg.sliced(pos + 4, length - 2), pos))
            return;
        pos += 2 + length;
    }
}

// Reads numbers in the block's byte order. It checks no bounds, so offsets must be verified before
// they are read.
struct Tiff
{
    QByteArrayView bytes;
    bool little = true;

    [[nodiscard]] quint32 u16(qsizetype i) const
    {
        return little ? byteAt(bytes, i) | byteAt(bytes, i + 1) << 8 : byteAt(bytes, i) << 8 | byteAt(bytes, i + 1);
    }
    [[nodiscard]] quint32 u32(qsizetype i) const
    {
        return little ? u16(i) | u16(i + 2) << 16 : u16(i) << 16 | u16(i + 2);
    }
};

int orientationOfExif(QByteArrayView exif)
{
    // A TIFF header: byte order, 42, where the first directory starts.
    if (exif.size() < 8)
        return 1;
    Tiff tiff{exif};
    if (exif.first(2) == "MM")
        tiff.little = false;
    else if (exif.first(2) != "II")
        return 1;
    if (tiff.u16(2) != 42)
        return 1;
    // Held in 64 bits, so that an offset near the top of the 32-bit range cannot wrap in the sums
    // below. The directory cannot start inside the 8-byte header.
    const qint64 ifd = tiff.u32(4);
    if (ifd < 8 || ifd + 2 > exif.size())
        return 1;
    const qint64 entries = tiff.u16(qsizetype(ifd));
    // Every entry must lie in the block: one that claims more is damaged,
    // and what it says of the photo is not believed.
    if (ifd + 2 + 12 * entries > exif.size())
        return 1;
    for (qint64 e = 0; e < entries; ++e) {
        const qsizetype at = qsizetype(ifd + 2 + 12 * e);
        if (tiff.u16(at) != 0x0112)
            continue;
        const quint32 type = tiff.u16(at + 2);
        if (tiff.u32(at + 4) < 1)
            return 1;
        // A SHORT fills only the first two bytes of the four-byte value field, so its width
        // matters: big-endian 00 06 00 00 is 6 as a SHORT but 393216 as a LONG. Other types give
        // 0, which ends as 1.
        const quint32 value = type == 3 ? tiff.u16(at + 8) : type == 4 ? tiff.u32(at + 8) : 0;
        return value >= 1 && value <= 8 ? int(value) : 1;
    }
    return 1;
}

} // namespace

int orientation(QByteArrayView jpeg)
{
    int found = 1;
    walk(jpeg, [&found](int marker, QByteArrayView body, qsizetype) {
        if (marker != kApp1 || !body.startsWith(kExif))
            return true;
        found = orientationOfExif(body.sliced(kExif.size()));
        return false; // the first EXIF block alone
    });
    return found;
}

QByteArray iccProfile(QByteArrayView jpeg)
{
    // Each chunk: its number (1..count), the count, its part of the profile.
    QList<QByteArrayView> chunks;
    int count = 0;
    bool broken = false;
    walk(jpeg, [&](int marker, QByteArrayView body, qsizetype) {
        if (marker != kApp2 || !body.startsWith(kIcc) || body.size() < kIcc.size() + 2)
            return true;
        const int number = int(byteAt(body, kIcc.size()));
        const int of = int(byteAt(body, kIcc.size() + 1));
        if (count == 0) {
            count = of;
            chunks.resize(of);
        }
        // A slot stays null until its chunk arrives, which is how a repeated number shows. A chunk
        // without data still points into the file, so it counts as present.
        if (of != count || number < 1 || number > count || !chunks[number - 1].isNull()) {
            broken = true;
            return false;
        }
        chunks[number - 1] = body.sliced(kIcc.size() + 2);
        return true;
    });
    if (broken || count == 0 ||
        std::any_of(chunks.cbegin(), chunks.cend(), [](QByteArrayView c) { return c.isNull(); }))
        return {};
    qsizetype total = 0;
    for (const QByteArrayView c : std::as_const(chunks))
        total += c.size();
    QByteArray profile;
    profile.reserve(total);
    for (const QByteArrayView c : std::as_const(chunks))
        profile.append(c);
    return profile;
}

QByteArray tagSegments(QByteArrayView jpeg)
{
    QByteArray out;
    bool exif = false;
    bool xmp = false;
    walk(jpeg, [&](int marker, QByteArrayView body, qsizetype at) {
        if (marker != kApp1)
            return true;
        // An APP1 segment that is neither kind also lands on `xmp` here, but the prefix test below
        // keeps it from being marked or copied.
        bool &seen = body.startsWith(kExif) ? exif : xmp;
        if (!seen && (body.startsWith(kExif) || body.startsWith(kXmp))) {
            seen = true;
            // The 4 adds back the marker and length in front of the body, so the segment is copied
            // whole.
            out.append(jpeg.sliced(at, body.size() + 4));
        }
        return !(exif && xmp);
    });
    // walk() returns silently on other data, so the start marker is tested again here. A JPEG
    // without tags still gives the four bytes of its start and end markers.
    if (jpeg.size() < 4 || byteAt(jpeg, 0) != 0xFF || byteAt(jpeg, 1) != 0xD8)
        return {};
    return QByteArray("\xFF\xD8", 2) + out + QByteArray("\xFF\xD9", 2);
}

} // namespace JpegSegments
