#include "imaging/compress_image.h"

#include "imaging/decode_budget.h"
#include "imaging/exiv2_support.h"
#include "imaging/image_geometry.h"
#include "imaging/image_metadata.h"
#include "imaging/jpeg_codec.h"
#include "imaging/picture_guard.h"
#include "imaging/png_codec.h"
#include "imaging/png_rows.h"
#include "imaging/work_pools.h"
#include "platform/native_file.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace {

const QString kUnreadable = QStringLiteral("无法读取文件");
const QString kUndecodable = QStringLiteral("无法识别的图片");
const QString kEncodeFailed = QStringLiteral("图片压缩失败");

struct Decoded
{
    QImage image; // upright, at the budget size
    QString error;
};

// A worker's picture at the budget size, kept from one photo to the next
// while an upload runs: its photos are mostly of one size, and fresh memory
// for each costs a page fault per 4 KB, thousands a photo (on a virtual
// machine each one a trip to the host), and the process's memory-map lock,
// which the window's own allocations wait on. It goes with the worker's thread.
thread_local QImage t_upright;

// PNG by libpng, shrunk while its rows are read; GIF and BMP by Qt's
// readers, in the format the guard saw.
Decoded decodeOther(const QByteArray &bytes, const PictureGuard::Verdict &seen, qint64 maxPixels)
{
    // PNG and these formats carry no orientation that Qt applies: the budget is of the picture as stored.
    const QSize budget = ImageGeometry::budgetSize(seen.size, maxPixels);
    if (seen.format == PictureGuard::Format::Png) {
        QImage image = decodePng(bytes, budget);
        if (image.isNull())
            return {{}, kUndecodable};
        return {ImageGeometry::resized(image, budget), {}};
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, seen.qtFormat());
    reader.setAutoTransform(true);
    QImage image;
    if (!reader.read(&image))
        return {{}, kUndecodable};
    // A grey or paletted picture far larger than the budget is thinned out
    // in its own format first: the scaler would make it 32-bit whole.
    if (image.depth() < 32 && qint64(budget.width()) * 4 < image.width() &&
        qint64(budget.height()) * 4 < image.height())
        image = image.scaled(budget * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return {ImageGeometry::resized(image, budget), {}};
}

// RGB, grey and CMYK alike, scaled in the decoder.
Decoded decodeJpeg(const QByteArray &bytes, const PictureGuard::Verdict &seen, int orientation, qint64 maxPixels)
{
    const QSize upright = ImageGeometry::budgetSize(ImageGeometry::orientedSize(seen.size, orientation), maxPixels);
    QImage picture = JpegCodec::decodeUpright(bytes, seen.size, orientation, upright, nullptr, std::move(t_upright));
    if (picture.isNull())
        return {{}, kUndecodable};
    // Kept only up to a size: it lies outside the decode budget between photos.
    t_upright = picture.sizeInBytes() <= 48LL * 1024 * 1024 ? picture : QImage();
    return {std::move(picture), {}};
}

// JPEG has no transparency: what shows through becomes white (a QR code on a
// clear background stays readable), not the black that dropping alpha gives.
QImage onWhite(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return image;
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    return flat;
}

// The upload queue's photos: the extension picks the codec and the output.
ImageResult compressByName(const CompressJob &job, QByteArray source, const PictureGuard::Verdict &seen, qint64 against)
{
    const qsizetype dot = job.name.lastIndexOf(QLatin1Char('.'));
    const bool png = job.name.mid(dot + 1).toLower() == QLatin1String("png");
    // The name picks the codec: anything else by that name is no picture of ours.
    if (seen.format != (png ? PictureGuard::Format::Png : PictureGuard::Format::Jpeg))
        return ImageResult::failure(kUndecodable);

    Exiv2Support::SourceMetadata metadata = Exiv2Support::read(source);
    applyXmpRating(source, metadata.map);

    Decoded decoded =
        png ? decodeOther(source, seen, job.maxPixels) : decodeJpeg(source, seen, metadata.orientation, job.maxPixels);
    source = QByteArray(); // five jobs at once: hold no more than needed
    if (decoded.image.isNull())
        return ImageResult::failure(decoded.error);
    const QImage picture = std::move(decoded.image);

    auto encodeJpeg = [&](int quality, JpegCodec::Chroma chroma) {
        const QByteArray jpeg = JpegCodec::encode(picture, quality, chroma);
        return jpeg.isEmpty() ? jpeg : Exiv2Support::carryInto(jpeg, metadata, picture.width(), picture.height());
    };
    QByteArray encoded =
        png ? PngCodec::encode(picture, job.quality / 10) : encodeJpeg(job.quality, JpegCodec::Chroma::Full444);
    if (encoded.size() > against) {
        encoded = png ? PngCodec::encode(picture, kPngFallbackLevel)
                      : encodeJpeg(kJpegFallbackQuality, JpegCodec::Chroma::Half420);
    }
    if (encoded.isEmpty())
        return ImageResult::failure(kEncodeFailed);

    ImageFile out;
    out.size = encoded.size();
    out.bytes = std::move(encoded);
    out.width = picture.width();
    out.height = picture.height();
    out.exif = std::move(metadata.map);
    out.extension = png ? QStringLiteral("png") : QStringLiteral("jpg");
    return {std::move(out), {}};
}

// Any picture the codecs read, by its content, as a plain JPEG.
ImageResult compressToJpeg(const CompressJob &job, QByteArray source, const PictureGuard::Verdict &seen, qint64 against)
{
    Decoded decoded;
    if (seen.format == PictureGuard::Format::Jpeg) {
        const int orientation = Exiv2Support::read(source).orientation;
        decoded = decodeJpeg(source, seen, orientation, job.maxPixels);
    } else {
        decoded = decodeOther(source, seen, job.maxPixels);
    }
    source = QByteArray();
    if (decoded.image.isNull())
        return ImageResult::failure(decoded.error);
    const QImage picture = onWhite(decoded.image);
    decoded.image = QImage();

    QByteArray encoded = JpegCodec::encode(picture, job.quality, JpegCodec::Chroma::Full444);
    if (encoded.size() > against)
        encoded = JpegCodec::encode(picture, kJpegFallbackQuality, JpegCodec::Chroma::Half420);
    if (encoded.isEmpty())
        return ImageResult::failure(kEncodeFailed);

    ImageFile out;
    out.size = encoded.size();
    out.bytes = std::move(encoded);
    out.width = picture.width();
    out.height = picture.height();
    out.extension = QStringLiteral("jpg");
    return {std::move(out), {}};
}

} // namespace

CompressJob pictureJob(const QString &file, qint64 maxPixels)
{
    CompressJob job;
    job.file = file;
    job.name = QFileInfo(file).fileName();
    job.quality = kPictureQuality;
    job.maxPixels = maxPixels;
    job.output = CompressJob::Output::Jpeg;
    return job;
}

ImageResult compressImage(const CompressJob &job)
{
    // Only a regular file, opened without waiting: a FIFO in place of a
    // chosen photo would hold this worker for ever.
    std::optional<QByteArray> source = NativeFile::readRegular(NativeFile::pathBytes(job.file), kMaxSourceBytes);
    if (!source || source->isEmpty())
        return ImageResult::unreadable(kUnreadable);
    const PictureGuard::Verdict seen = PictureGuard::inspect(*source, kMaxSourcePixels);
    if (!seen.ok())
        return ImageResult::failure(seen.refusal == PictureGuard::Refusal::TooLarge ? PictureGuard::tooLargeText(seen)
                                                                                    : kUndecodable);
    // Its share of the memory all decodes have: a JPEG decoded at the scale
    // above the budget's size (whole, when it cannot be shrunk row by row),
    // GIF and BMP whole; the picture at the budget's size, a copy of it and
    // its encodings.
    const QSize budget = ImageGeometry::budgetSize(seen.size, job.maxPixels);
    const qint64 kept = qint64(budget.width()) * budget.height();
    qint64 whole = 0;
    if (seen.format == PictureGuard::Format::Jpeg) {
        const int denominator = JpegCodec::scaleDenominator(seen.size, budget);
        whole = qint64(seen.size.width()) * seen.size.height() / (denominator * denominator) * 4;
    } else if (seen.format != PictureGuard::Format::Png) {
        whole = qint64(seen.size.width()) * seen.size.height() * 4;
    }
    const qint64 need = DecodeBudget::need(seen, source->size(), whole + kept * 14);
    const DecodeBudget::Reservation held = DecodeBudget::reserve(need);
    if (!held.granted())
        return ImageResult::failure(DecodeBudget::tooLargeText(seen.size, need));
    const qint64 against = job.fileSize >= 0 ? job.fileSize : source->size();
    return job.output == CompressJob::Output::Jpeg ? compressToJpeg(job, std::move(*source), seen, against)
                                                   : compressByName(job, std::move(*source), seen, against);
}

QFuture<ImageResult> compressImageAsync(CompressJob job)
{
    return onPicturePool([job = std::move(job)] { return compressImage(job); });
}
