// One decode of one picture through one of the program's entry points, for
// measuring what a hostile (or a large legitimate) picture costs: run it
// under GNU time (its "Maximum resident set size" is the peak) in the bench
// build. Prints the outcome and the wall time of the call.
// bench/picture_bombs.sh makes the inputs and runs every entry on each.
//
//   picture_bombs ENTRY FILE
//   picture_bombs many N ENTRY FILE   N decodes of FILE at once, through the pool the entry's
//                                     callers use (the picture workers; the compress tool's)
//   ENTRY: thumbnail  ImageLoader::decode to a 256 px box (thumbnails, picking, downloads)
//          upright    JpegCodec::decodeUpright to a 256 px box
//          quarter    JpegCodec::decode at 1/4 (the compress tool's first halving)
//          upload     compressImage at the drafts' defaults (2 MP, quality 75)
//          original   readUnchangedImage (an upload of the original)
//          tool       compressToolImage at 5 MP
//          address    DataUrl::decodeImage of the file as a data address
//          profile    compressImage as a profile picture (a JPEG within 2 MP)
//          tags       getExifMap (the tags an upload or a pick reads)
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
//         arith-scans  a flat progressive 4:4:4 JPEG of 14142 x 14142, arithmetic-coded (a few hundred bytes)
//         arith-comps  the same, one component a scan, sequential
//         arith-bound  arith-scans with its first scan padded to the bytes the guard asks of it
//         comments     a 600 x 400 photo-like JPEG with 120,000 empty comments
//         segments     a 6000 x 4000 photo-like JPEG with as many full comments as the guard takes
//         profile      a 6000 x 4000 photo-like JPEG with a 16.7 MB colour profile in 255 segments
//         exif-65535   a 6000 x 4000 photo-like JPEG whose EXIF block claims 65,535 entries, orientation 6
//         bmp-a4       an 8-bit grey BMP of an A4 page at 600 dpi (4960 x 7016)
//         gif-a4       a GIF of the same page

#include "hostile_pictures.h"
#include "imaging/compress_image.h"
#include "imaging/data_url.h"
#include "imaging/image_loader.h"
#include "imaging/image_metadata.h"
#include "imaging/jpeg_codec.h"
#include "imaging/tool_compress.h"
#include "imaging/unchanged_image.h"
#include "imaging/watermark_export.h"
#include "imaging/watermark_util.h"
#include "imaging/work_pools.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRandomGenerator>

#include <cstdio>
#include <vector>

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
    if (entry == QLatin1String("profile")) {
        const ImageResult r = compressImage(pictureJob(path, 2'000'000));
        return r.ok() ? QStringLiteral("%1 x %2").arg(r.image->width).arg(r.image->height) : r.error;
    }
    if (entry == QLatin1String("tags"))
        return QStringLiteral("%1 tags").arg(getExifMap(bytes).toJson().size());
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

void putLe(QByteArray &out, quint32 v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char(v >> (8 * i)));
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
    int components = 3;       // 1: grey
    int hSampling = 1;        // of the luma, against the chroma's 1 (1: 4:4:4, 2: 4:2:2)
    bool progressive = false; // libjpeg's simple progression
    bool arithmetic = false;
    Pixels pixels = Pixels::Flat;
};

QByteArray makeJpeg(const JpegSpec &spec)
{
    HostilePictures::JpegSpec writing;
    writing.size = QSize(spec.width, spec.height);
    writing.components = spec.components;
    writing.quality = 90;
    writing.full444 = spec.components == 3 && spec.hSampling == 1;
    writing.lumaAcross = spec.hSampling;
    writing.progressive = spec.progressive;
    writing.arithmetic = spec.arithmetic;
    writing.optimize = true;
    auto noise = std::make_shared<QRandomGenerator>(7);
    writing.row = [spec, noise](int y, uchar *row) {
        const size_t bytes = size_t(spec.width) * size_t(spec.components);
        switch (spec.pixels) {
        case Pixels::Flat:
            std::fill(row, row + bytes, uchar(128));
            break;
        case Pixels::Photo:
            photoRow(y, spec.width, spec.height, row, *noise);
            break;
        case Pixels::WhiteWithPatch:
            std::fill(row, row + bytes, uchar(255));
            if (y >= spec.height / 2 && y < spec.height / 2 + 200)
                photoRow(y, 200, spec.height, row + size_t(spec.width / 2) * 3, *noise);
            break;
        }
    };
    return HostilePictures::writeJpeg(writing);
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
    using namespace HostilePictures;
    constexpr int kSide = 14142; // 200 MP
    if (kind == QLatin1String("ztxt") || kind == QLatin1String("itxt"))
        return pngWithTexts(kind == QLatin1String("itxt") ? Text::CompressedInternational : Text::Compressed, 100,
                            7 * 1000 * 1000);
    if (kind == QLatin1String("scans"))
        return flatProgressive({kSide, kSide}, 100);
    if (kind == QLatin1String("scans6"))
        return withOrientation(flatProgressive({kSide, kSide}, 100), 6);
    if (kind == QLatin1String("png-rgb"))
        return flatPng({kSide, kSide}, 8, 2);
    if (kind == QLatin1String("png-grey"))
        return flatPng({11000, 8640}, 8, 0);
    if (kind == QLatin1String("png-mono"))
        return flatPng({kSide, kSide}, 1, 0);
    if (kind == QLatin1String("photo100"))
        return makeJpeg({10000, 10000, 3, 1, true, false, Pixels::Photo});
    if (kind == QLatin1String("photo150"))
        return makeJpeg({15000, 10000, 3, 2, true, false, Pixels::Photo});
    if (kind == QLatin1String("arith"))
        return makeJpeg({6000, 4000, 3, 2, false, true, Pixels::WhiteWithPatch});
    if (kind == QLatin1String("arith-scans") || kind == QLatin1String("arith-comps") ||
        kind == QLatin1String("arith-bound")) {
        HostilePictures::JpegSpec flat;
        flat.size = QSize(kSide, kSide);
        flat.full444 = true;
        flat.arithmetic = true;
        flat.progressive = kind != QLatin1String("arith-comps");
        if (!flat.progressive)
            flat.scans = {{0}, {1}, {2}};
        flat.row = [](int, uchar *row) { std::fill(row, row + size_t(kSide) * 3, uchar(128)); };
        const QByteArray bytes = writeJpeg(flat);
        return kind == QLatin1String("arith-bound") ? paddedScan(bytes, qint64(kSide) * kSide / 512) : bytes;
    }
    if (kind == QLatin1String("comments"))
        return withSegments(makeJpeg({600, 400, 3, 2, false, false, Pixels::Photo}), 0xFE, 120'000);
    if (kind == QLatin1String("segments"))
        return withSegments(makeJpeg({6000, 4000, 3, 2, false, false, Pixels::Photo}), 0xFE, 512,
                            QByteArray(65533, 'c'));
    if (kind == QLatin1String("profile"))
        return withProfile(makeJpeg({6000, 4000, 3, 2, false, false, Pixels::Photo}), 255 * 65519, 255);
    if (kind == QLatin1String("exif-65535"))
        return withOrientation(makeJpeg({6000, 4000, 3, 2, false, false, Pixels::Photo}), 6, 65535);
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
    if (argc == 5 && QByteArray(argv[1]) == "many") {
        // As the program runs them: the compress tool's photos on its own
        // workers, everything else on the picture workers.
        const int n = QByteArray(argv[2]).toInt();
        const QString entry = QString::fromLocal8Bit(argv[3]);
        const QString path = QString::fromLocal8Bit(argv[4]);
        const WorkPools::Pool pool =
            entry == QLatin1String("tool") ? WorkPools::Pool::CompressTool : WorkPools::Pool::Pictures;
        QElapsedTimer timer;
        timer.start();
        QList<QFuture<QString>> runs;
        for (int i = 0; i < n; ++i)
            runs << WorkPools::run(pool, 0, [entry, path] { return run(entry, path); });
        QStringList outcomes;
        for (QFuture<QString> &f : runs)
            outcomes << f.result();
        outcomes.removeDuplicates();
        std::printf("%d x %s %s: %s, %lld ms\n", n, argv[3], argv[4], qPrintable(outcomes.join(QStringLiteral("; "))),
                    timer.elapsed());
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: picture_bombs ENTRY FILE | picture_bombs many N ENTRY FILE | "
                             "picture_bombs make KIND FILE\n");
        return 2;
    }
    QElapsedTimer timer;
    timer.start();
    const QString result = run(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    std::printf("%s %s: %s, %lld ms\n", argv[1], argv[2], qPrintable(result), timer.elapsed());
    return 0;
}
