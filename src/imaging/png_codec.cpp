#include "imaging/png_codec.h"

#include "imaging/imaging_pool.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>
#include <QList>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>
#include <zlib.h>

namespace PngCodec {

namespace {

constexpr qsizetype kWindow = 32 * 1024;          // deflate's reach back
constexpr qsizetype kMinPartBytes = 256 * 1024;   // rows a part deflates, at least
constexpr qsizetype kMaxChunkBytes = 1024 * 1024; // of the stream in one IDAT chunk
constexpr int kFilters = 5;                       // none, sub, up, average, Paeth
constexpr uchar kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Formats whose 8-bit RGB or RGBA rows we write as Qt's writer would; the
// rest (palettes, grey, 16 bits, colour profiles, texts) go to Qt's writer.
bool ownWriterTakes(const QImage &image)
{
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        break;
    default:
        return false;
    }
    return !image.isNull() && !image.colorSpace().isValid() && image.textKeys().isEmpty() && image.offset().isNull();
}

// Row y of the picture as PNG bytes: R, G, B (and A unless `channels` is 3),
// alpha not premultiplied. Premultiplied rows go through Qt's own
// conversion, the one its writer uses, so the pixels are the same.
void rawRow(const QImage &image, int y, int channels, uchar *out)
{
    const int width = image.width();
    QImage unpremultiplied;
    const uchar *line = image.constScanLine(y);
    QImage::Format format = image.format();
    if (format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGBA8888_Premultiplied) {
        unpremultiplied = QImage(line, width, 1, image.bytesPerLine(), format).convertToFormat(QImage::Format_ARGB32);
        line = unpremultiplied.constScanLine(0);
        format = QImage::Format_ARGB32;
    }
    if (format == QImage::Format_RGBX8888 || format == QImage::Format_RGBA8888) {
        if (channels == 4) {
            std::memcpy(out, line, size_t(width) * 4);
            return;
        }
        for (int x = 0; x < width; ++x, line += 4, out += 3)
            std::memcpy(out, line, 3);
        return;
    }
    const auto *pixels = reinterpret_cast<const QRgb *>(line);
    for (int x = 0; x < width; ++x) {
        const QRgb p = pixels[x];
        *out++ = uchar(qRed(p));
        *out++ = uchar(qGreen(p));
        *out++ = uchar(qBlue(p));
        if (channels == 4)
            *out++ = uchar(qAlpha(p));
    }
}

int paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
}

// The bytes' size as signed differences: the smaller, the better deflate does.
quint64 weight(const uchar *bytes, qsizetype n)
{
    quint64 sum = 0;
    for (qsizetype i = 0; i < n; ++i)
        sum += quint64(std::abs(int(qint8(bytes[i]))));
    return sum;
}

// Filters rows [from, to) and appends each (its filter byte, then its
// bytes) to `out`. Each row takes the filter whose output weighs least,
// the rule libpng and so Qt's writer follow.
void filterRows(const QImage &image, int channels, int from, int to, QByteArray &out)
{
    const qsizetype n = qsizetype(image.width()) * channels;
    const auto bytes = static_cast<size_t>(n);
    std::vector<uchar> above(bytes, 0);
    std::vector<uchar> row(bytes);
    std::vector<uchar> tried(bytes * (kFilters - 1));
    if (from > 0)
        rawRow(image, from - 1, channels, above.data());
    for (int y = from; y < to; ++y) {
        rawRow(image, y, channels, row.data());
        const uchar *r = row.data();
        const uchar *b = above.data();
        uchar *sub = tried.data();
        uchar *up = sub + n;
        uchar *avg = up + n;
        uchar *pth = avg + n;
        for (qsizetype i = 0; i < channels; ++i) {
            sub[i] = r[i];
            up[i] = uchar(r[i] - b[i]);
            avg[i] = uchar(r[i] - (b[i] >> 1));
            pth[i] = uchar(r[i] - b[i]);
        }
        for (qsizetype i = channels; i < n; ++i) {
            const int a = r[i - channels];
            sub[i] = uchar(r[i] - a);
            up[i] = uchar(r[i] - b[i]);
            avg[i] = uchar(r[i] - ((a + b[i]) >> 1));
            pth[i] = uchar(r[i] - paeth(a, b[i], b[i - channels]));
        }
        const uchar *candidates[kFilters] = {r, sub, up, avg, pth};
        int best = 0;
        quint64 least = weight(r, n);
        for (int f = 1; f < kFilters; ++f) {
            const quint64 w = weight(candidates[f], n);
            if (w < least) {
                least = w;
                best = f;
            }
        }
        out.append(char(best));
        out.append(reinterpret_cast<const char *>(candidates[best]), n);
        std::swap(row, above);
    }
}

// One run of rows deflated on its own: a raw deflate stream primed with the
// filtered bytes just before it, ended on a byte boundary (the last one
// ended for good), so the parts joined are one zlib stream.
struct Part
{
    int from = 0;
    int to = 0;
    bool last = false;
    QByteArray deflated;
    uLong adler = 1;
    qsizetype length = 0; // filtered bytes in it
    bool ok = false;
};

void deflatePart(const QImage &image, int channels, int level, Part &part)
{
    const qsizetype rowBytes = qsizetype(image.width()) * channels + 1;
    QByteArray filtered;
    filtered.reserve((part.to - part.from) * rowBytes);
    QByteArray before;
    if (part.from > 0) {
        const int rows = int(std::min<qsizetype>(part.from, (kWindow + rowBytes - 1) / rowBytes));
        filterRows(image, channels, part.from - rows, part.from, before);
    }
    filterRows(image, channels, part.from, part.to, filtered);
    part.length = filtered.size();
    part.adler =
        adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef *>(filtered.constData()), uInt(filtered.size()));

    z_stream z{};
    // libpng's choices for filtered rows: the level asked for, the largest window.
    if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_FILTERED) != Z_OK)
        return;
    if (!before.isEmpty()) {
        const qsizetype keep = std::min(kWindow, before.size());
        deflateSetDictionary(&z, reinterpret_cast<const Bytef *>(before.constData() + before.size() - keep),
                             uInt(keep));
    }
    part.deflated.resize(qsizetype(deflateBound(&z, uLong(filtered.size()))) + 64);
    z.next_in = reinterpret_cast<Bytef *>(filtered.data());
    z.avail_in = uInt(filtered.size());
    z.next_out = reinterpret_cast<Bytef *>(part.deflated.data());
    z.avail_out = uInt(part.deflated.size());
    const int flush = part.last ? Z_FINISH : Z_SYNC_FLUSH;
    int rc = deflate(&z, flush);
    while (rc == Z_OK && z.avail_out == 0) {
        // Not enough room after all: more, and on.
        const qsizetype done = part.deflated.size();
        part.deflated.resize(done * 2);
        z.next_out = reinterpret_cast<Bytef *>(part.deflated.data() + done);
        z.avail_out = uInt(part.deflated.size() - done);
        rc = deflate(&z, flush);
    }
    part.ok = part.last ? rc == Z_STREAM_END : rc == Z_OK || rc == Z_BUF_ERROR;
    part.ok = part.ok && z.avail_in == 0;
    part.deflated.resize(qsizetype(z.total_out));
    deflateEnd(&z);
}

void putU32(QByteArray &out, quint32 v)
{
    const char bytes[] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(bytes, 4);
}

void putChunk(QByteArray &out, const char *type, const char *data, qsizetype size)
{
    putU32(out, quint32(size));
    const qsizetype start = out.size();
    out.append(type, 4);
    out.append(data, size);
    putU32(out, quint32(crc32(0, reinterpret_cast<const Bytef *>(out.constData() + start), uInt(size + 4))));
}

// zlib's header byte FLEVEL for `level`, as zlib itself writes it.
int levelFlag(int level)
{
    return level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
}

// The picture as PNG, filtered and deflated in parts on the imaging pool
// and the calling thread; empty when zlib fails.
QByteArray encodeOwn(const QImage &image, int level)
{
    const int channels = image.hasAlphaChannel() ? 4 : 3;
    const qsizetype rowBytes = qsizetype(image.width()) * channels + 1;
    const PartsPool pool = PartsPool::pictures();
    const qsizetype total = rowBytes * image.height();
    const qsizetype most = 2 * (qsizetype(pool.maxThreadCount()) + 1);
    const int parts = int(std::clamp<qsizetype>(total / kMinPartBytes, 1, most));
    const int rowsPerPart = (image.height() + parts - 1) / parts;
    QList<Part> work;
    for (int y = 0; y < image.height(); y += rowsPerPart)
        work.append(Part{y, std::min(image.height(), y + rowsPerPart)});
    work.last().last = true;
    const auto run = [&image, channels, level](Part &part) {
        try {
            deflatePart(image, channels, level, part);
        } catch (const std::bad_alloc &) {
            part.ok = false;
        }
    };
    Part *part = work.data();
    runParts(pool, int(work.size()), [part, &run](int i) { run(part[i]); });

    QByteArray stream;
    qsizetype deflated = 2 + 4;
    for (const Part &part : std::as_const(work)) {
        if (!part.ok)
            return {};
        deflated += part.deflated.size();
    }
    stream.reserve(deflated);
    const int header = 0x78 << 8 | levelFlag(level) << 6;
    stream.append(char(0x78));
    stream.append(char((header + 31 - header % 31) & 0xFF));
    uLong adler = adler32(0, nullptr, 0);
    for (Part &part : work) {
        stream.append(part.deflated);
        part.deflated = QByteArray();
        adler = adler32_combine(adler, part.adler, z_off_t(part.length));
    }
    putU32(stream, quint32(adler));

    QByteArray out;
    out.reserve(stream.size() + stream.size() / kMaxChunkBytes * 12 + 128);
    out.append(reinterpret_cast<const char *>(kSignature), sizeof kSignature);
    QByteArray ihdr;
    putU32(ihdr, quint32(image.width()));
    putU32(ihdr, quint32(image.height()));
    const char rest[] = {8, char(channels == 4 ? 6 : 2), 0, 0,
                         0}; // 8 bits, RGBA or RGB, deflate, filters, no interlace
    ihdr.append(rest, sizeof rest);
    putChunk(out, "IHDR", ihdr.constData(), ihdr.size());
    if (image.dotsPerMeterX() > 0 || image.dotsPerMeterY() > 0) {
        // The resolution, as Qt's writer keeps it.
        QByteArray phys;
        putU32(phys, quint32(std::max(0, image.dotsPerMeterX())));
        putU32(phys, quint32(std::max(0, image.dotsPerMeterY())));
        phys.append(char(1)); // per metre
        putChunk(out, "pHYs", phys.constData(), phys.size());
    }
    for (qsizetype at = 0; at < stream.size(); at += kMaxChunkBytes)
        putChunk(out, "IDAT", stream.constData() + at, std::min(kMaxChunkBytes, stream.size() - at));
    putChunk(out, "IEND", nullptr, 0);
    return out;
}

QByteArray encodeWithQt(const QImage &image, int level, QString *error)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(writerQualityForLevel(level));
    if (!writer.write(image)) {
        if (error)
            *error = writer.errorString();
        return {};
    }
    return out;
}

} // namespace

int writerQualityForLevel(int level)
{
    // Qt's PNG writer takes a quality q and uses zlib level 9 - q / 10.
    return (9 - qBound(0, level, 9)) * 10;
}

QByteArray encode(const QImage &image, int level, QString *error)
{
    level = qBound(0, level, 9);
    if (!ownWriterTakes(image))
        return encodeWithQt(image, level, error);
    QByteArray out;
    try {
        out = encodeOwn(image, level);
    } catch (const std::bad_alloc &) {
        out.clear();
    }
    if (out.isEmpty() && error)
        *error = QStringLiteral("PNG encoding failed");
    return out;
}

} // namespace PngCodec
