#include "hostile_pictures.h"

#include "image_fixtures.h"

#include <QImage>
#include <QList>
#include <QtEndian>

#include <cstdio>
#include <jpeglib.h> // after <cstdio>: it uses FILE
#include <vector>
#include <zlib.h>

namespace HostilePictures {

namespace {

QByteArray compress(const QImage &rgb, Coding coding)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char *out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = JDIMENSION(rgb.width());
    info.image_height = JDIMENSION(rgb.height());
    const bool cmyk = coding == Coding::Cmyk;
    info.input_components = cmyk ? 4 : 3;
    info.in_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&info); // CMYK goes out as YCCK with Adobe's marker
    jpeg_set_quality(&info, 85, TRUE);
    jpeg_scan_info scans[3] = {};
    if (coding == Coding::Progressive) {
        jpeg_simple_progression(&info);
    } else if (coding == Coding::ComponentScans) {
        for (int c = 0; c < 3; ++c) {
            scans[c].comps_in_scan = 1;
            scans[c].component_index[0] = c;
            scans[c].Ss = 0;
            scans[c].Se = 63;
        }
        info.scan_info = scans;
        info.num_scans = 3;
    }
    jpeg_start_compress(&info, TRUE);
    std::vector<uchar> row(size_t(rgb.width()) * info.input_components);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *pixels = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        uchar *to = row.data();
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb p = pixels[x];
            if (cmyk) { // inverted, as Adobe stores it: 255 is no ink
                const int k = std::max({qRed(p), qGreen(p), qBlue(p)});
                *to++ = uchar(k ? qRed(p) * 255 / k : 0);
                *to++ = uchar(k ? qGreen(p) * 255 / k : 0);
                *to++ = uchar(k ? qBlue(p) * 255 / k : 0);
                *to++ = uchar(k);
            } else {
                *to++ = uchar(qRed(p));
                *to++ = uchar(qGreen(p));
                *to++ = uchar(qBlue(p));
            }
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray bytes(reinterpret_cast<const char *>(out), qsizetype(size));
    free(out);
    return bytes;
}

// Where each marker segment starts (its 0xFF), up to the end-of-image.
QList<qsizetype> markersOf(const QByteArray &jpeg)
{
    QList<qsizetype> out;
    for (qsizetype i = 2; i + 1 < jpeg.size(); ++i) {
        if (quint8(jpeg[i]) != 0xFF)
            continue;
        const quint8 m = quint8(jpeg[i + 1]);
        if (m == 0x00 || m == 0xFF || (m >= 0xD0 && m <= 0xD7))
            continue;
        out.append(i);
        if (m == 0xD9)
            break;
        if (m != 0xDA) // skip the segment; a scan's data is walked byte by byte
            i += 1 + ((quint8(jpeg[i + 2]) << 8) | quint8(jpeg[i + 3]));
    }
    return out;
}

void putBe32(QByteArray &out, quint32 v)
{
    const quint32 be = qToBigEndian(v);
    out.append(reinterpret_cast<const char *>(&be), 4);
}

void putLe16(QByteArray &out, quint16 v)
{
    const quint16 le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char *>(&le), 2);
}

void putLe32(QByteArray &out, quint32 v)
{
    const quint32 le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char *>(&le), 4);
}

} // namespace

QByteArray jpeg(QSize size, Coding coding)
{
    return compress(ImageFixtures::photoLike(size), coding);
}

QByteArray claimingSize(QByteArray jpeg, QSize claimed)
{
    for (const qsizetype at : markersOf(jpeg)) {
        const quint8 m = quint8(jpeg[at + 1]);
        if (m == 0xC0 || m == 0xC1 || m == 0xC2) {
            jpeg[at + 5] = char(claimed.height() >> 8);
            jpeg[at + 6] = char(claimed.height());
            jpeg[at + 7] = char(claimed.width() >> 8);
            jpeg[at + 8] = char(claimed.width());
            break;
        }
    }
    return jpeg;
}

QByteArray withScans(const QByteArray &progressive, int scans)
{
    const QList<qsizetype> markers = markersOf(progressive);
    QList<qsizetype> sos;
    for (const qsizetype at : markers) {
        if (quint8(progressive[at + 1]) == 0xDA)
            sos.append(at);
    }
    const qsizetype end = markers.last(); // the end-of-image marker
    const QByteArray last = progressive.mid(sos.last(), end - sos.last());
    QByteArray out = progressive.left(end);
    for (qsizetype have = sos.size(); have < scans; ++have)
        out += last;
    return out + progressive.mid(end);
}

QByteArray pngWithLongChunk(quint32 claimed)
{
    QByteArray png = ImageFixtures::png(ImageFixtures::filled(QSize(20, 10))).left(8 + 25); // signature, IHDR
    putBe32(png, claimed);
    png += "iTXt";
    png += QByteArray("Comment\0\0\0\0\0", 12);
    png += QByteArray(116 - png.size(), 'x');
    return png;
}

QByteArray pngClaiming(QSize claimed)
{
    QByteArray png = ImageFixtures::png(ImageFixtures::photoLike(QSize(20, 10)));
    QByteArray ihdr("IHDR");
    putBe32(ihdr, quint32(claimed.width()));
    putBe32(ihdr, quint32(claimed.height()));
    ihdr += png.mid(8 + 16, 5); // depth, colour type, compression, filter, interlace
    png.replace(8 + 4, 17, ihdr);
    QByteArray crc;
    putBe32(crc, quint32(crc32(0, reinterpret_cast<const Bytef *>(ihdr.constData()), uInt(ihdr.size()))));
    png.replace(8 + 4 + 17, 4, crc);
    return png;
}

QByteArray gif(QSize size)
{
    QByteArray gif("GIF89a");
    putLe16(gif, quint16(size.width()));
    putLe16(gif, quint16(size.height()));
    gif += QByteArray("\xF7\x00\x00", 3); // a 256-entry table: greys
    for (int i = 0; i < 256; ++i)
        gif += QByteArray(3, char(i));
    gif += '\x2C';
    putLe32(gif, 0);
    putLe16(gif, quint16(size.width()));
    putLe16(gif, quint16(size.height()));
    gif += '\0';
    gif += '\x08'; // 8-bit codes: 9 bits each, a clear code often enough that they never grow
    QByteArray codes;
    quint32 bits = 0;
    int held = 0;
    const auto put = [&](int code) {
        bits |= quint32(code) << held;
        for (held += 9; held >= 8; held -= 8, bits >>= 8)
            codes += char(bits & 0xFF);
    };
    const int pixels = size.width() * size.height();
    for (int i = 0; i < pixels; ++i) {
        if (i % 250 == 0)
            put(256);
        put((i % size.width()) * 255 / std::max(1, size.width() - 1));
    }
    put(257);
    if (held > 0)
        codes += char(bits & 0xFF);
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        gif += char(block.size());
        gif += block;
    }
    gif += '\0';
    return gif + ';';
}

QByteArray gifOnScreen(QSize screen)
{
    QByteArray gif("GIF89a");
    putLe16(gif, quint16(screen.width()));
    putLe16(gif, quint16(screen.height()));
    gif += QByteArray("\x80\x00\x00", 3);                // a two-colour table
    gif += QByteArray("\x00\x00\x00\xFF\xFF\xFF", 6);    // black, white
    gif += QByteArray("\x2C\0\0\0\0\x01\0\x01\0\0", 10); // a 1 x 1 frame at the corner
    gif += QByteArray("\x02\x02\x44\x01\x00", 5);        // its LZW data
    return gif + ';';
}

QByteArray bmpClaiming(QSize size, bool runLength)
{
    const quint32 palette = runLength ? 256 * 4 : 0;
    QByteArray bmp("BM");
    putLe32(bmp, 14 + 40 + palette + 2);
    putLe32(bmp, 0);
    putLe32(bmp, 14 + 40 + palette);
    putLe32(bmp, 40);
    putLe32(bmp, quint32(size.width()));
    putLe32(bmp, quint32(size.height()));
    putLe16(bmp, 1);
    putLe16(bmp, runLength ? 8 : 24);
    putLe32(bmp, runLength ? 1 : 0);
    putLe32(bmp, 0);
    putLe32(bmp, 2835);
    putLe32(bmp, 2835);
    putLe32(bmp, runLength ? 256 : 0);
    putLe32(bmp, 0);
    bmp += QByteArray(int(palette), '\0');
    return bmp + QByteArray(runLength ? "\x00\x01" : "\x00\x00", 2); // the end of the picture, or two stray bytes
}

} // namespace HostilePictures
