// One decode of one picture through one of the program's entry points, for
// measuring what a hostile picture costs: run it under GNU time (its
// "Maximum resident set size" is the peak) in the bench build. Prints the
// outcome and the wall time of the call.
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

#include <cstdio>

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

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv); // the mark and the watermark draw text
    if (argc != 3) {
        std::fprintf(stderr, "usage: picture_bombs ENTRY FILE\n");
        return 2;
    }
    QElapsedTimer timer;
    timer.start();
    const QString result = run(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    std::printf("%s %s: %s, %lld ms\n", argv[1], argv[2], qPrintable(result), timer.elapsed());
    return 0;
}
