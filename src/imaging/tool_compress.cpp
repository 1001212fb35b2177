#include "imaging/tool_compress.h"

#include "imaging/compress_image.h"
#include "imaging/decode_budget.h"
#include "imaging/exiv2_support.h"
#include "imaging/image_geometry.h"
#include "imaging/jpeg_codec.h"
#include "imaging/picture_guard.h"
#include "imaging/png_codec.h"
#include "imaging/png_rows.h"
#include "platform/native_file.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <vector>

namespace {

const QString kUnreadable = QStringLiteral("无法读取文件");
const QString kNotAFile = QStringLiteral("不是普通文件，已跳过");
const QString kUndecodable = QStringLiteral("无法识别的图片");
const QString kEncodeFailed = QStringLiteral("图片压缩失败");

struct Decoded
{
    QImage image;
    bool turned = false; // EXIF orientation applied to the pixels
    QString error;
};

// A worker's largest pictures, kept from one photo to the next while a batch
// runs: a batch is mostly photos of one size, and fresh memory for each
// costs a page fault per 4 KB and the process's memory-map lock, which the
// window's own allocations wait on.
struct WorkerPictures
{
    QImage decoded;
    QImage scaled;
};
thread_local WorkerPictures t_pictures;
// Kept only up to this size: what a worker keeps between photos is outside
// the decode budget, and ten of them keeping a large photo's would not be.
constexpr qsizetype kMaxKeptBytes = 48LL * 1024 * 1024;

QImage keptIfSmall(const QImage &image)
{
    return image.sizeInBytes() <= kMaxKeptBytes ? image : QImage();
}

// Sampling, not filtering: the tool trades smoothness for speed. A plain
// loop on this worker, not Qt's scaler, which would borrow the global pool
// that the UI thread's painting waits on.
QImage nearest(const QImage &image, QSize size)
{
    if (image.size() == size)
        return image;
    if (image.depth() != 32)
        return image.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QImage out = ImageGeometry::reusedOrNew(std::move(t_pictures.scaled), size, image.format());
    if (out.isNull())
        return out;
    std::vector<int> columns(size_t(size.width()));
    for (int x = 0; x < size.width(); ++x)
        columns[size_t(x)] = std::min(image.width() - 1, int((x + 0.5) * image.width() / size.width()));
    for (int y = 0; y < size.height(); ++y) {
        const int sy = std::min(image.height() - 1, int((y + 0.5) * image.height() / size.height()));
        const auto *from = reinterpret_cast<const quint32 *>(image.constScanLine(sy));
        auto *to = reinterpret_cast<quint32 *>(out.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            to[x] = from[columns[size_t(x)]];
    }
    t_pictures.scaled = keptIfSmall(out);
    return out;
}

// `stored` as it lies in the file; the budget applies to the upright picture.
// Gives the stored-orientation target, or an empty size when no scaling is due.
QSize scaledTarget(QSize stored, int orientation, qint64 maxPixels)
{
    const QSize upright = ImageGeometry::orientedSize(stored, orientation);
    if (qint64(upright.width()) * upright.height() <= maxPixels)
        return {};
    return ImageGeometry::orientedSize(ImageGeometry::budgetSize(upright, maxPixels), orientation);
}

Decoded finish(QImage image, QSize target, int orientation, bool mustTurn)
{
    if (image.isNull())
        return {{}, false, kUndecodable};
    if (target.isEmpty() && !mustTurn)
        return {std::move(image), false, {}};
    if (!target.isEmpty())
        image = nearest(image, target);
    return {ImageGeometry::applyOrientation(std::move(image), orientation), true, {}};
}

// RGB, grey and CMYK alike, the first halvings in the decoder.
Decoded decodeJpeg(const QByteArray &bytes, QSize stored, int orientation, qint64 maxPixels, bool mustTurn)
{
    const QSize target = scaledTarget(stored, orientation, maxPixels);
    const int denominator = JpegCodec::scaleDenominator(stored, target);
    QImage decoded = JpegCodec::decode(bytes, denominator, nullptr, std::move(t_pictures.decoded));
    t_pictures.decoded = keptIfSmall(decoded);
    return finish(std::move(decoded), target, orientation, mustTurn);
}

// PNG by libpng, scaled while its rows are read; GIF and BMP by Qt's
// readers, in the format the guard saw.
Decoded decodeOther(const QByteArray &bytes, const PictureGuard::Verdict &seen, int orientation, qint64 maxPixels,
                    bool mustTurn)
{
    if (seen.format == PictureGuard::Format::Png) {
        const QSize target = scaledTarget(seen.size, orientation, maxPixels);
        return finish(decodePng(bytes, target), target, orientation, mustTurn);
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, seen.qtFormat());
    reader.setAutoTransform(false); // the EXIF orientation is applied below, once
    QImage image;
    if (!reader.read(&image))
        return {{}, false, kUndecodable};
    // The target before the picture moves: arguments are evaluated in no set order.
    const QSize target = scaledTarget(image.size(), orientation, maxPixels);
    return finish(std::move(image), target, orientation, mustTurn);
}

} // namespace

void ensureDecoderAllocationLimit()
{
    PictureGuard::ensureReaderLimit();
}

namespace {

// By the path's own bytes, and only a regular file: a FIFO or device named
// like a photo would hold open() for ever.
QString openForReading(QFile &file, const ToolCompressJob &job)
{
    NativeFile::Refusal refusal = NativeFile::Refusal::None;
    if (job.folder >= 0
            ? NativeFile::openInto(file, job.nativeFile, &refusal, job.folder, false)
            : NativeFile::openInto(file, job.nativeFile.isEmpty() ? NativeFile::pathBytes(job.file) : job.nativeFile,
                                   &refusal))
        return {};
    return refusal == NativeFile::Refusal::NotAFile ? kNotAFile : kUnreadable;
}

} // namespace

ToolCompressResult compressToolImage(const ToolCompressJob &job)
{
    ToolCompressResult out;
    QByteArray source;
    {
        QFile file;
        if (QString refusal = openForReading(file, job); !refusal.isEmpty()) {
            out.error = refusal;
            return out;
        }
        if (file.size() > kMaxSourceBytes) {
            out.error = kUnreadable;
            return out;
        }
        source = file.readAll();
        if (file.error() != QFileDevice::NoError || source.isEmpty()) {
            out.error = kUnreadable;
            return out;
        }
    }
    const qint64 sourceSize = source.size();
    const QString name = job.file.mid(job.file.lastIndexOf(QLatin1Char('/')) + 1);
    const bool pngOut = name.mid(name.lastIndexOf(QLatin1Char('.')) + 1).toLower() == QLatin1String("png");

    // What its bytes may cost is known before any decoder sees them.
    const PictureGuard::Verdict seen = PictureGuard::inspect(source, kMaxSourcePixels);
    if (!seen.ok()) {
        out.error = seen.refusal == PictureGuard::Refusal::TooLarge ? PictureGuard::tooLargeText(seen) : kUndecodable;
        return out;
    }
    Exiv2Support::SourceMetadata metadata = Exiv2Support::read(source);
    metadata.icc.clear(); // the tool writes no colour profile
    // Its share of the memory all decodes have: the picture decoded at the
    // scale above the tool's size (GIF and BMP whole), the scaled and turned
    // copies, and the encodings.
    const QSize target = scaledTarget(seen.size, metadata.orientation, job.maxPixels);
    const QSize kept = target.isEmpty() ? seen.size : target;
    const int denominator = seen.format == PictureGuard::Format::Jpeg ? JpegCodec::scaleDenominator(seen.size, target)
                            : seen.format == PictureGuard::Format::Png
                                ? qMax(1, seen.size.width() / qMax(1, kept.width()))
                                : 1;
    const qint64 decodedBytes =
        qint64(seen.size.width()) * seen.size.height() / (qint64(denominator) * denominator) * 4;
    const qint64 need =
        DecodeBudget::need(seen, source.size(), decodedBytes + qint64(kept.width()) * kept.height() * 14);
    const DecodeBudget::Reservation held = DecodeBudget::reserve(need);
    if (!held.granted()) {
        out.error = DecodeBudget::tooLargeText(seen.size, need);
        return out;
    }
    // A PNG carries no EXIF here, so its pixels must stand upright themselves.
    Decoded decoded = seen.format == PictureGuard::Format::Jpeg
                          ? decodeJpeg(source, seen.size, metadata.orientation, job.maxPixels, pngOut)
                          : decodeOther(source, seen, metadata.orientation, job.maxPixels, pngOut);
    source = QByteArray(); // ten jobs at once: hold no more than needed
    if (decoded.image.isNull()) {
        out.error = decoded.error;
        return out;
    }
    const QImage picture = std::move(decoded.image);

    const auto encodeJpeg = [&](int quality, JpegCodec::Chroma chroma) {
        const QByteArray jpeg = JpegCodec::encode(picture, quality, chroma);
        return jpeg.isEmpty()
                   ? jpeg
                   : Exiv2Support::carryInto(jpeg, metadata, picture.width(), picture.height(), decoded.turned);
    };
    out.bytes =
        pngOut ? PngCodec::encode(picture, job.quality / 10) : encodeJpeg(job.quality, JpegCodec::Chroma::Full444);
    if (out.bytes.size() > sourceSize) {
        out.bytes = pngOut ? PngCodec::encode(picture, kPngFallbackLevel)
                           : encodeJpeg(kJpegFallbackQuality, JpegCodec::Chroma::Half420);
        out.fallback = true;
    }
    if (out.bytes.isEmpty())
        out.error = kEncodeFailed;
    out.size = picture.size();
    return out;
}
