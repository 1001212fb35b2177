/*
 * Draws pictures for tests and changes the metadata or header of pictures already encoded. The
 * drawn QImages go through the program's own JPEG and PNG codecs; the encoded bytes can then pass
 * through exiv2, in memory, to gain EXIF tags or an XMP packet or to have one tag read back. Every
 * path into exiv2 calls Exiv2Support::ensureReady() first. Two functions handle PNG bytes directly
 * instead: one rewrites the size in a header together with its checksum, the other builds a file
 * chunk by chunk from a single row.
 */
#include "image_fixtures.h"

#include "imaging/exiv2_support.h"
#include "imaging/jpeg_codec.h"
#include "imaging/png_codec.h"

#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>

#pragma GCC diagnostic ignored "-Wdeprecated-declarations" // exiv2 0.27's auto_ptr
#include <exiv2/exiv2.hpp>
#include <zlib.h>

namespace ImageFixtures {

QImage photoLike(QSize size, int seed)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, QColor::fromHsv((seed * 47) % 360, 120, 230));
    sky.setColorAt(1, QColor::fromHsv((seed * 47 + 140) % 360, 180, 90));
    p.fillRect(image.rect(), sky);
    p.setBrush(QColor(250, 230, 180));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(size.width() * 0.7, size.height() * 0.3), size.width() * 0.1, size.width() * 0.1);
    p.end();
    QRandomGenerator noise{quint32(seed)};
    for (int y = 0; y < image.height(); y += 3) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); x += 3) {
            // One offset from -20 to 20 goes to all three channels, so the grain changes
            // brightness; the clamp holds 250 + 20 at 255, where qRgb would wrap it to 14.
            const int n = int(noise.bounded(41)) - 20;
            const QRgb c = line[x];
            line[x] = qRgb(qBound(0, qRed(c) + n, 255), qBound(0, qGreen(c) + n, 255), qBound(0, qBlue(c) + n, 255));
        }
    }
    return image;
}

QImage filled(QSize size, QImage::Format format, const QColor &colour)
{
    QImage image(size, format);
    image.fill(colour);
    return image;
}

// The square is a quarter of each side: 100 x 50 in a 400 x 200 picture. A side under 4 pixels
// divides to 0 and leaves no red at all.
QImage markedCorner(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(30, 60, 200));
    QPainter p(&image);
    p.fillRect(QRect(0, 0, size.width() / 4, size.height() / 4), QColor(230, 20, 20));
    return image;
}

int colourDistance(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
}

QByteArray jpeg(const QImage &image, int quality, bool chroma420)
{
    return JpegCodec::encode(image, quality, chroma420 ? JpegCodec::Chroma::Half420 : JpegCodec::Chroma::Full444);
}

QByteArray png(const QImage &image)
{
    return PngCodec::encode(image, 6);
}

namespace {
// Reads the metadata before `edit` runs, so that what the edit leaves alone is written back too.
// What exiv2 throws goes on to the caller.
template <class Edit> QByteArray rewrite(const QByteArray &picture, Edit edit)
{
    auto image =
        Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte *>(picture.constData()), long(picture.size()));
    image->readMetadata();
    edit(*image);
    image->writeMetadata();
    Exiv2::BasicIo &io = image->io();
    // Writing leaves the position wherever it ended; reading the whole file needs it back at the
    // start.
    io.seek(0, Exiv2::BasicIo::beg);
    const Exiv2::DataBuf buf = io.read(long(io.size()));
    return QByteArray(reinterpret_cast<const char *>(buf.pData_), buf.size_);
}
} // namespace

// A key the picture has already is overwritten, so of a key listed twice the last value stays.
// exiv2 parses the text into the tag's own type.
QByteArray withExif(const QByteArray &picture, const Tags &tags)
{
    Exiv2Support::ensureReady();
    return rewrite(picture, [&](Exiv2::Image &image) {
        Exiv2::ExifData &exif = image.exifData();
        for (const auto &[key, value] : tags)
            exif[key.toStdString()] = value.toStdString();
    });
}

QByteArray withXmpPacket(const QByteArray &picture, const QString &packet)
{
    Exiv2Support::ensureReady();
    return rewrite(picture, [&](Exiv2::Image &image) {
        // exiv2 keeps the packet even when its own XMP parser refuses it
        // (broken XML, a property given twice): exactly what some tests need.
        try {
            image.setXmpPacket(packet.toStdString());
        } catch (const std::exception &) {
        }
        // Makes exiv2 write the packet as given instead of building a new one from the properties
        // it parsed.
        image.writeXmpFromPacket(true);
    });
}

QString exifValue(const QByteArray &picture, const QString &key)
{
    Exiv2Support::ensureReady();
    try {
        auto image =
            Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte *>(picture.constData()), long(picture.size()));
        image->readMetadata();
        // A malformed key throws here and ends, like an unreadable picture or an absent tag, in an
        // empty string.
        const auto it = image->exifData().findKey(Exiv2::ExifKey(key.toStdString()));
        return it == image->exifData().end() ? QString() : QString::fromStdString(it->toString());
    } catch (const std::exception &) {
        return {};
    }
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Needs the header chunk first, as PNG has it: type at 12, data from 16 to 28, checksum at 29. The
// checksum is made anew, since a reader may refuse the header over a wrong one before it looks at
// the size.
QByteArray pngClaiming(QByteArray png, QSize size)
{
    const auto put32 = [&png](int at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            png[at + i] = char(value >> (24 - 8 * i));
    };
    put32(16, quint32(size.width())); // IHDR's width and height
    put32(20, quint32(size.height()));
    quint32 crc = 0xFFFFFFFF; // over the chunk's type and data
    for (int i = 12; i < 29; ++i) {
        crc ^= uchar(png[i]);
        // The mask 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    put32(29, ~crc);
    return png;
}

QByteArray flatGreyPng(QSize size)
{
    const auto chunk = [](const char *type, const QByteArray &data) {
        QByteArray out;
        const auto put32 = [&out](quint32 v) {
            for (int i = 0; i < 4; ++i)
                out.append(char(v >> (24 - 8 * i)));
        };
        // The length counts the data alone, while the checksum below covers the type as well.
        put32(quint32(data.size()));
        const QByteArray typed = QByteArray(type, 4) + data;
        out.append(typed);
        put32(quint32(crc32(0, reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size()))));
        return out;
    };
    QByteArray header(13, '\0');
    for (int i = 0; i < 4; ++i) {
        header[i] = char(quint32(size.width()) >> (24 - 8 * i));
        header[4 + i] = char(quint32(size.height()) >> (24 - 8 * i));
    }
    header[8] = 8; // bits a sample; colour type 0 (grey), no interlace

    // Each row is its filter byte and its samples, all zero.
    z_stream z{};
    deflateInit(&z, Z_BEST_COMPRESSION);
    const QByteArray row(size.width() + 1, '\0');
    QByteArray deflated;
    char buffer[1 << 16];
    // One turn more than there are rows: for a height of 100, turns 0 to 99 feed a row each and
    // turn 100 brings no input and finishes the stream.
    for (int y = 0; y <= size.height(); ++y) {
        const bool last = y == size.height();
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(row.constData()));
        z.avail_in = last ? 0 : uInt(row.size());
        do {
            z.next_out = reinterpret_cast<Bytef *>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            // Keeps only what deflate wrote. A buffer filled to the end may mean more is waiting,
            // so the loop goes round until some room is left.
            deflated.append(buffer, qsizetype(sizeof buffer - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", deflated) + chunk("IEND", {});
}

} // namespace ImageFixtures
