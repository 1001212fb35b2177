#include "imaging/unchanged_image.h"

#include "imaging/image_metadata.h"
#include "imaging/imaging_pool.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

namespace {

const QString kUnreadable = QStringLiteral("无法读取文件");
const QString kUndecodable = QStringLiteral("无法识别的图片");

QString extensionOfFormat(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader::imageFormat(&buffer).toLower();
    if (format == "jpeg" || format.isEmpty())
        return QStringLiteral("jpg");
    if (format == "tif")
        return QStringLiteral("tiff");
    return QString::fromLatin1(format);
}

} // namespace

ImageResult readUnchangedImage(const QString &path, qint64 fileSize)
{
    QByteArray bytes;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return ImageResult::failure(kUnreadable);
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError || bytes.isEmpty())
            return ImageResult::failure(kUnreadable);
    }
    const std::optional<QSize> size = readUprightSize(bytes);
    if (!size)
        return ImageResult::failure(kUndecodable);
    ImageFile out;
    out.size = fileSize;
    out.width = size->width();
    out.height = size->height();
    out.exif = getExifMap(bytes);
    out.extension = extensionOfFormat(bytes);
    return {std::move(out), {}};
}

QFuture<ImageResult> readUnchangedImageAsync(QString path, qint64 fileSize)
{
    return onImagingPool([path = std::move(path), fileSize] { return readUnchangedImage(path, fileSize); });
}
