// One decode of one picture through one of the program's entry points, for
// measuring what a hostile (or a large legitimate) picture costs: run it
// under GNU time (its "Maximum resident set size" is the peak) in the bench
// build. Prints the outcome and the wall time of the call.
//
//   picture_bombs ENTRY FILE
//   ENTRY: thumbnail  ImageLoader::decode to a 256 px box (thumbnails, picking, downloads)
//          upright    JpegCodec::decodeUpright to a 256 px box
//          quarter    JpegCodec::decode at 1/4 (the compress tool's first halving)
//          upload     compressImage at the drafts' defaults (2 MP, quality 75)
//          original   readUnchangedImage (an upload of the original)
//          tool       compressToolImage at 5 MP
//          address    DataUrl::decodeImage of the file as a data address
//          mark       WaterMarkUtil::loadImageByFile at 200 px wide
//          watermark  encodeWatermark with a text mark
//
// The inputs it was measured with are made by the same program:
//
//   picture_bombs make KIND FILE
//   KIND: ztxt         a 20 x 10 PNG with 100 zTXt chunks, each inflating to 7 MB
//         itxt         the same with compressed iTXt chunks
//         scans        a grey progressive JPEG of 14142 x 14142 in 100 scans
//         scans6       the same with EXIF orientation 6 (on its side)
//         png-rgb      a flat RGB PNG of 14142 x 14142 (200 MP)
//         png-grey     a flat grey PNG of 11000 x 8640 (95 MP)
//         png-mono     a 1-bit PNG of 14142 x 14142
//         photo100     a photo-like progressive 4:4:4 JPEG of 10000 x 10000
//         photo150     a photo-like progressive 4:2:2 JPEG of 15000 x 10000
//         arith        a white 6000 x 4000 JPEG with a small photo-like patch, arithmetic-coded
//         bmp-a4       an 8-bit grey BMP of an A4 page at 600 dpi (4960 x 7016)
//         gif-a4       a GIF of the same page

#include "imaging/compress_image.h"
#include "imaging/data_url.h"
#include "imaging/jpeg_codec.h"
#include "imaging/tool_compress.h"
#include "imaging/unchanged_image.h"
#include "imaging/watermark_export.h"
#include "imaging/watermark_util.h"
#include "platform/image_loader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRandomGenerator>

#include <cstdio>
#include <jpeglib.h> // after <cstdio>: it uses FILE
#include <vector>
#include <zlib.h>

namespace {

QString outcome(const QImage &image)
{
    return image.isNull() ? QStringLiteral("refused")
                          : QStringLiteral("%1 x %2 picture").arg(image.width()).arg(image.height());
}

QString run(const QString &entry, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read %1").arg(path);
    const QByteArray bytes = file.readAll();
    const QSize box(256, 256);
    if (entry == QLatin1String("thumbnail"))
        return outcome(ImageLoader::decode(bytes, box));
    if (entry == QLatin1String("upright") || entry == QLatin1String("quarter")) {
        const std::optional<JpegCodec::Header> header = JpegCodec::readHeader(bytes);
        if (!header)
            return QStringLiteral("no JPEG header");
        QString error;
        const QImage image = entry == QLatin1String("quarter")
                                 ? JpegCodec::decode(bytes, 4, &error)
                                 : JpegCodec::decodeUpright(bytes, header->size, 1, box, &error);
        return outcome(image) + (error.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(error));
    }
    if (entry == QLatin1String("upload") || entry == QLatin1String("original")) {
        const ImageResult r = entry == QLatin1String("upload") ? compressImage({path, QFileInfo(path).fileName()})
                                                               : readUnchangedImage(path, bytes.size());
        return r.ok() ? QStringLiteral("%1 x %2").arg(r.image->width).arg(r.image->height) : r.error;
    }
    if (entry == QLatin1String("tool")) {
        const ToolCompressResult r = compressToolImage({path, 75, 5'000'000});
        return r.ok() ? QStringLiteral("%1 x %2").arg(r.size.width()).arg(r.size.height()) : r.error;
    }
    if (entry == QLatin1String("address"))
        return outcome(DataUrl::decodeImage(QString::fromLatin1("data:image/png;base64," + bytes.toBase64())));
    if (entry == QLatin1String("mark")) {
        QString error;
        return outcome(WaterMarkUtil::loadImageByFile(path, 200, &error)) + QLatin1Char(' ') + error;
    }
    if (entry == QLatin1String("watermark")) {
        WatermarkJob job;
        job.photoPath = path;
        job.text = QStringLiteral("mark");
        job.reference = QSizeF(256, 256);
        const WatermarkJpeg out = encodeWatermark(job);
        return out.ok() ? QStringLiteral("%1 bytes").arg(out.bytes.size()) : out.error;
    }
    return QStringLiteral("unknown entry %1").arg(entry);
}

// ---- The inputs

void put32(QByteArray &out, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char(v >> (24 - 8 * i)));
}

void putLe(QByteArray &out, quint32 v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char(v >> (8 * i)));
}

QByteArray chunk(const char *type, const QByteArray &data)
{
    QByteArray out;
    put32(out, quint32(data.size()));
    const QByteArray typed = QByteArray(type, 4) + data;
    out.append(typed);
    put32(out, quint32(crc32(0, reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size()))));
    return out;
}

QByteArray deflated(const QByteArray &data)
{
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(data.constData()),
              uLong(data.size()), Z_BEST_COMPRESSION);
    out.resize(qsizetype(size));
    return out;
}

// A PNG of `width` x `height` whose rows `row(y, bytes)` fills (filter byte
// added here), deflated as they come, with `extra` chunks before its data.
QByteArray streamedPng(int width, int height, int depth, int colourType, int channels,
                       const std::function<void(int, uchar *)> &row, const QByteArray &extra = {})
{
    QByteArray header;
    put32(header, quint32(width));
    put32(header, quint32(height));
    header.append(char(depth));
    header.append(char(colourType));
    header.append(QByteArray(3, '\0'));
    const qsizetype rowBytes = (qsizetype(width) * channels * depth + 7) / 8;
    std::vector<uchar> line(size_t(rowBytes) + 1, 0);
    z_stream z{};
    deflateInit(&z, Z_BEST_COMPRESSION);
    QByteArray data;
    std::vector<char> buffer(1 << 20);
    for (int y = 0; y <= height; ++y) {
        const bool last = y == height;
        if (!last)
            row(y, line.data() + 1);
        z.next_in = line.data();
        z.avail_in = last ? 0 : uInt(line.size());
        do {
            z.next_out = reinterpret_cast<Bytef *>(buffer.data());
            z.avail_out = uInt(buffer.size());
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            data.append(buffer.data(), qsizetype(buffer.size() - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + extra + chunk("IDAT", data) + chunk("IEND", {});
}

QByteArray textBomb(bool itxt)
{
    const QByteArray text = deflated(QByteArray(7 * 1000 * 1000, 'a'));
    QByteArray chunks;
    for (int i = 0; i < 100; ++i) {
        QByteArray body("Comment");
        body.append('\0');
        if (itxt)
            body.append(QByteArray("\x01\x00\x00\x00", 4)); // compressed, deflate, no language, no translation
        else
            body.append('\0'); // deflate
        chunks += chunk(itxt ? "iTXt" : "zTXt", body + text);
    }
    return streamedPng(
        20, 10, 8, 2, 3, [](int, uchar *line) { std::fill(line, line + 60, uchar(128)); }, chunks);
}

// The pixels of a photo-like picture, a row at a time: gradients, a sun and grain.
void photoRow(int y, int width, int height, uchar *rgb, QRandomGenerator &noise)
{
    const double cy = 0.3 * height;
    const double r = 0.1 * width;
    for (int x = 0; x < width; ++x, rgb += 3) {
        const double t = (double(x) / width + double(y) / height) / 2;
        int red = int(200 - 150 * t);
        int green = int(170 - 90 * t);
        int blue = int(230 - 120 * t);
        const double dx = x - 0.7 * width;
        const double dy = y - cy;
        if (dx * dx + dy * dy < r * r) {
            red = 250;
            green = 230;
            blue = 180;
        }
        const int n = int(noise.bounded(17)) - 8;
        rgb[0] = uchar(std::clamp(red + n, 0, 255));
        rgb[1] = uchar(std::clamp(green + n, 0, 255));
        rgb[2] = uchar(std::clamp(blue + n, 0, 255));
    }
}

// An EXIF block holding only the orientation.
QByteArray exifOrientation(int orientation)
{
    QByteArray exif("Exif\0\0II*\0", 10);
    putLe(exif, 8, 4);
    putLe(exif, 1, 2);      // one entry
    putLe(exif, 0x0112, 2); // Orientation
    putLe(exif, 3, 2);      // SHORT
    putLe(exif, 1, 4);
    putLe(exif, quint32(orientation), 4);
    putLe(exif, 0, 4); // no next IFD
    return exif;
}

enum class Pixels
{
    Flat,
    Photo,
    WhiteWithPatch
};

struct JpegSpec
{
    int width = 0;
    int height = 0;
    int components = 3; // 1: grey
    int hSampling = 1;  // of the luma, against the chroma's 1 (1: 4:4:4, 2: 4:2:2)
    bool progressive = false;
    int scans = 0; // a script of this many scans (grey): the simple progression when 0
    bool arithmetic = false;
    int orientation = 1;
    Pixels pixels = Pixels::Flat;
};

// A grey script of `count` scans: the DC in two halves, then each AC
// coefficient alone, then refinements of the first ones until there are enough.
std::vector<jpeg_scan_info> greyScript(int count)
{
    std::vector<jpeg_scan_info> script;
    const auto add = [&script](int ss, int se, int ah, int al) {
        jpeg_scan_info s{};
        s.comps_in_scan = 1;
        s.component_index[0] = 0;
        s.Ss = ss;
        s.Se = se;
        s.Ah = ah;
        s.Al = al;
        script.push_back(s);
    };
    add(0, 0, 0, 1);
    for (int k = 1; k <= 63; ++k)
        add(k, k, 0, 1);
    add(0, 0, 1, 0);
    for (int k = 1; int(script.size()) < count && k <= 63; ++k)
        add(k, k, 1, 0);
    return script;
}

QByteArray makeJpeg(const JpegSpec &spec)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char *out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = JDIMENSION(spec.width);
    info.image_height = JDIMENSION(spec.height);
    info.input_components = spec.components;
    info.in_color_space = spec.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    if (spec.components == 3) {
        info.comp_info[0].h_samp_factor = spec.hSampling;
        info.comp_info[0].v_samp_factor = 1;
        info.comp_info[1].h_samp_factor = info.comp_info[1].v_samp_factor = 1;
        info.comp_info[2].h_samp_factor = info.comp_info[2].v_samp_factor = 1;
    }
    std::vector<jpeg_scan_info> script;
    if (spec.progressive && spec.scans > 0) {
        script = greyScript(spec.scans);
        info.scan_info = script.data();
        info.num_scans = int(script.size());
    } else if (spec.progressive) {
        jpeg_simple_progression(&info);
    }
    info.arith_code = spec.arithmetic ? TRUE : FALSE;
    info.optimize_coding = spec.arithmetic ? FALSE : TRUE;
    jpeg_start_compress(&info, TRUE);
    if (spec.orientation != 1) {
        const QByteArray exif = exifOrientation(spec.orientation);
        jpeg_write_marker(&info, JPEG_APP0 + 1, reinterpret_cast<const JOCTET *>(exif.constData()),
                          unsigned(exif.size()));
    }
    std::vector<uchar> row(size_t(spec.width) * 3);
    QRandomGenerator noise(7);
    for (int y = 0; y < spec.height; ++y) {
        switch (spec.pixels) {
        case Pixels::Flat:
            std::fill(row.begin(), row.end(), uchar(128));
            break;
        case Pixels::Photo:
            photoRow(y, spec.width, spec.height, row.data(), noise);
            break;
        case Pixels::WhiteWithPatch:
            std::fill(row.begin(), row.end(), uchar(255));
            if (y >= spec.height / 2 && y < spec.height / 2 + 200)
                photoRow(y, 200, spec.height, row.data() + size_t(spec.width / 2) * 3, noise);
            break;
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

// A page of text-like strokes on white, 8-bit grey: what a scanner saves.
uchar pageGrey(int x, int y)
{
    return ((y / 40) % 3 != 2 && (x / 7 + y / 40) % 5 != 0 && (x % 7 < 2 || y % 40 < 3)) ? 20 : 250;
}

QByteArray bmpPage(int width, int height)
{
    const quint32 row = quint32((width + 3) / 4 * 4);
    const quint32 offset = 14 + 40 + 256 * 4;
    QByteArray bmp("BM");
    putLe(bmp, offset + row * quint32(height), 4);
    putLe(bmp, 0, 4);
    putLe(bmp, offset, 4);
    putLe(bmp, 40, 4);
    putLe(bmp, quint32(width), 4);
    putLe(bmp, quint32(height), 4);
    putLe(bmp, 1, 2);
    putLe(bmp, 8, 2);
    putLe(bmp, 0, 4);
    putLe(bmp, row * quint32(height), 4);
    putLe(bmp, 23622, 4); // 600 dpi
    putLe(bmp, 23622, 4);
    putLe(bmp, 256, 4);
    putLe(bmp, 0, 4);
    for (int i = 0; i < 256; ++i)
        putLe(bmp, quint32(i * 0x010101), 4);
    QByteArray line(qsizetype(row), '\0');
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x)
            line[x] = char(pageGrey(x, y));
        bmp += line;
    }
    return bmp;
}

// A GIF of the same page; its LZW codes are written uncompressed (9 bits a
// pixel, a clear code often enough that they never grow).
QByteArray gifPage(int width, int height)
{
    QByteArray gif("GIF89a");
    putLe(gif, quint32(width), 2);
    putLe(gif, quint32(height), 2);
    gif += QByteArray("\xF7\x00\x00", 3);
    for (int i = 0; i < 256; ++i)
        gif += QByteArray(3, char(i));
    gif += '\x2C';
    putLe(gif, 0, 4);
    putLe(gif, quint32(width), 2);
    putLe(gif, quint32(height), 2);
    gif += '\0';
    gif += '\x08';
    QByteArray codes;
    quint32 bits = 0;
    int held = 0;
    const auto code = [&](int c) {
        bits |= quint32(c) << held;
        for (held += 9; held >= 8; held -= 8, bits >>= 8)
            codes += char(bits & 0xFF);
    };
    qint64 i = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, ++i) {
            if (i % 250 == 0)
                code(256);
            code(pageGrey(x, y));
        }
    }
    code(257);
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

QByteArray make(const QString &kind)
{
    if (kind == QLatin1String("ztxt") || kind == QLatin1String("itxt"))
        return textBomb(kind == QLatin1String("itxt"));
    if (kind == QLatin1String("scans") || kind == QLatin1String("scans6")) {
        JpegSpec spec{14142, 14142, 1, 1, true, 100};
        spec.orientation = kind == QLatin1String("scans6") ? 6 : 1;
        return makeJpeg(spec);
    }
    if (kind == QLatin1String("png-rgb"))
        return streamedPng(14142, 14142, 8, 2, 3, [](int, uchar *line) { std::fill(line, line + 14142 * 3, 90); });
    if (kind == QLatin1String("png-grey"))
        return streamedPng(11000, 8640, 8, 0, 1, [](int, uchar *line) { std::fill(line, line + 11000, 90); });
    if (kind == QLatin1String("png-mono"))
        return streamedPng(14142, 14142, 1, 0, 1, [](int y, uchar *line) {
            std::fill(line, line + (14142 + 7) / 8, uchar(y % 2 ? 0xAA : 0x55));
        });
    if (kind == QLatin1String("photo100"))
        return makeJpeg({10000, 10000, 3, 1, true, 0, false, 1, Pixels::Photo});
    if (kind == QLatin1String("photo150"))
        return makeJpeg({15000, 10000, 3, 2, true, 0, false, 1, Pixels::Photo});
    if (kind == QLatin1String("arith"))
        return makeJpeg({6000, 4000, 3, 2, false, 0, true, 1, Pixels::WhiteWithPatch});
    if (kind == QLatin1String("bmp-a4"))
        return bmpPage(4960, 7016);
    if (kind == QLatin1String("gif-a4"))
        return gifPage(4960, 7016);
    return {};
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv); // the mark and the watermark draw text
    if (argc == 4 && QByteArray(argv[1]) == "make") {
        const QByteArray bytes = make(QString::fromLocal8Bit(argv[2]));
        QFile out(QString::fromLocal8Bit(argv[3]));
        if (bytes.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "picture_bombs: cannot make %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: picture_bombs ENTRY FILE | picture_bombs make KIND FILE\n");
        return 2;
    }
    QElapsedTimer timer;
    timer.start();
    const QString result = run(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    std::printf("%s %s: %s, %lld ms\n", argv[1], argv[2], qPrintable(result), timer.elapsed());
    return 0;
}
