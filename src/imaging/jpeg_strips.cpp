#include "imaging/jpeg_strips.h"

#include "imaging/jpeg_codec.h"

#include <QList>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <optional>

namespace {

constexpr int kBlock = 8;                  // 4:4:4: one MCU is one 8 x 8 block
constexpr int kMaxRestartInterval = 65535; // MCUs, a 16-bit field
constexpr qint64 kMinPixelsToSplit = 1'000'000;
constexpr uchar kMarker = 0xFF;
constexpr uchar kSof0 = 0xC0;
constexpr uchar kDht = 0xC4;
constexpr uchar kRst0 = 0xD0;
constexpr uchar kEoi = 0xD9;
constexpr uchar kSos = 0xDA;
constexpr uchar kDqt = 0xDB;
constexpr uchar kDri = 0xDD;

struct Strip
{
    QImage rows;
    QByteArray jpeg;
};

// Where the parts of one strip's file lie.
struct Layout
{
    qsizetype sof = -1;     // the frame header
    qsizetype sos = -1;     // the scan header
    qsizetype scan = -1;    // the entropy-coded data
    qsizetype scanEnd = -1; // its end: the end-of-image marker
    QByteArray tables;      // quantisation and Huffman tables, to compare
};

int byteAt(const QByteArray &b, qsizetype i)
{
    return quint8(b.at(i));
}

std::optional<Layout> layoutOf(const QByteArray &jpeg)
{
    const qsizetype n = jpeg.size();
    if (n < 4 || byteAt(jpeg, 0) != kMarker || byteAt(jpeg, 1) != 0xD8 || byteAt(jpeg, n - 2) != kMarker ||
        byteAt(jpeg, n - 1) != kEoi)
        return std::nullopt;
    Layout out;
    qsizetype pos = 2;
    while (pos + 4 <= n) {
        if (byteAt(jpeg, pos) != kMarker)
            return std::nullopt;
        const int marker = byteAt(jpeg, pos + 1);
        const qsizetype end = pos + 2 + ((byteAt(jpeg, pos + 2) << 8) | byteAt(jpeg, pos + 3));
        if (end > n || marker == kDri)
            return std::nullopt;
        if (marker == kSof0)
            out.sof = pos;
        else if (marker == kDqt || marker == kDht)
            out.tables.append(jpeg.mid(pos, end - pos));
        if (marker == kSos) {
            out.sos = pos;
            out.scan = end;
            out.scanEnd = n - 2;
            return out.sof < 0 ? std::nullopt : std::optional<Layout>(out);
        }
        pos = end;
    }
    return std::nullopt;
}

// The strips' files as one: the first one's headers with the full height
// and the restart interval, then every scan, restart markers between them.
QByteArray join(const QList<Strip> &strips, int height, int interval)
{
    std::optional<Layout> first = layoutOf(strips.first().jpeg);
    if (!first)
        return {};
    QList<Layout> layouts{*first};
    qsizetype total = first->scan;
    for (qsizetype i = 1; i < strips.size(); ++i) {
        const std::optional<Layout> l = layoutOf(strips.at(i).jpeg);
        if (!l || l->tables != first->tables)
            return {};
        layouts << *l;
    }
    for (qsizetype i = 0; i < strips.size(); ++i)
        total += layouts.at(i).scanEnd - layouts.at(i).scan + 2;
    total += 6;

    const QByteArray &head = strips.first().jpeg;
    QByteArray out;
    out.reserve(total);
    out.append(head.constData(), first->sos);
    // The frame header's height: two bytes after its length and precision.
    out[first->sof + 5] = char(height >> 8);
    out[first->sof + 6] = char(height & 0xFF);
    const char dri[] = {char(kMarker), char(kDri), 0, 4, char(interval >> 8), char(interval & 0xFF)};
    out.append(dri, sizeof dri);
    out.append(head.constData() + first->sos, first->scan - first->sos);
    for (qsizetype i = 0; i < strips.size(); ++i) {
        const QByteArray &jpeg = strips.at(i).jpeg;
        out.append(jpeg.constData() + layouts.at(i).scan, layouts.at(i).scanEnd - layouts.at(i).scan);
        if (i + 1 < strips.size()) {
            out.append(char(kMarker));
            out.append(char(kRst0 + i % 8));
        }
    }
    out.append(char(kMarker));
    out.append(char(kEoi));
    return out;
}

} // namespace

namespace JpegStrips {

QByteArray encode444(const QImage &image, int quality, QThreadPool *pool, int strips)
{
    const auto single = [&] { return JpegCodec::encode(image, quality, JpegCodec::Chroma::Full444); };
    if (image.isNull() || !pool)
        return single();
    const int blockRows = (image.height() + kBlock - 1) / kBlock;
    const int blocksPerRow = (image.width() + kBlock - 1) / kBlock;
    if (strips <= 0)
        strips = qint64(image.width()) * image.height() < kMinPixelsToSplit ? 1 : 2 * (pool->maxThreadCount() + 1);
    int rowsPerStrip = std::max(1, (blockRows + strips - 1) / std::max(1, strips));
    rowsPerStrip = std::min(rowsPerStrip, kMaxRestartInterval / std::max(1, blocksPerRow));
    if (rowsPerStrip <= 0 || rowsPerStrip >= blockRows)
        return single();

    // Strips over the picture's own rows, without copying them.
    QList<Strip> parts;
    for (int y = 0; y < image.height(); y += rowsPerStrip * kBlock) {
        const int h = std::min(rowsPerStrip * kBlock, image.height() - y);
        parts << Strip{QImage(image.constScanLine(y), image.width(), h, image.bytesPerLine(), image.format()), {}};
    }
    QtConcurrent::blockingMap(
        pool, parts, [quality](Strip &s) { s.jpeg = JpegCodec::encode(s.rows, quality, JpegCodec::Chroma::Full444); });
    for (const Strip &s : std::as_const(parts)) {
        if (s.jpeg.isEmpty())
            return {};
    }
    const QByteArray joined = join(parts, image.height(), rowsPerStrip * blocksPerRow);
    return joined.isEmpty() ? single() : joined;
}

} // namespace JpegStrips
