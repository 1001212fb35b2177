/*
 * Gathers what the queue needs to know of a photo sent as it is. One read of the file serves the
 * size, the EXIF values and the format, and the first step that fails decides the message. The
 * async form runs the same function on the file pool.
 */
#include "imaging/unchanged_image.h"

#include "imaging/compress_image.h"
#include "imaging/image_metadata.h"
#include "imaging/work_pools.h"
#include "platform/native_file.h"

namespace {

const QString kUnreadable = QStringLiteral("无法读取文件");
const QString kUndecodable = QStringLiteral("无法识别的图片");

QString extensionOf(PictureGuard::Format format)
{
    switch (format) {
    case PictureGuard::Format::Png:
        return QStringLiteral("png");
    case PictureGuard::Format::Gif:
        return QStringLiteral("gif");
    case PictureGuard::Format::Bmp:
        return QStringLiteral("bmp");
    case PictureGuard::Format::Jpeg:
    // A picture the guard puts no format to still gets an extension, the same as a JPEG's.
    case PictureGuard::Format::None:
        break;
    }
    return QStringLiteral("jpg");
}

} // namespace

ImageResult readUnchangedImage(const QString &path, qint64 fileSize)
{
    // Only a regular file, opened without waiting: a FIFO in place of a
    // chosen photo would hold this worker for ever.
    const std::optional<QByteArray> bytes = NativeFile::readRegular(NativeFile::pathBytes(path), kMaxSourceBytes);
    // An empty file counts as unreadable, not as an unknown picture.
    if (!bytes || bytes->isEmpty())
        return ImageResult::unreadable(kUnreadable);
    const std::optional<QSize> size = readUprightSize(*bytes);
    if (!size)
        return ImageResult::failure(kUndecodable);
    ImageFile out;
    // The caller's figure, not the length just read.
    out.size = fileSize;
    out.width = size->width();
    out.height = size->height();
    out.exif = getExifMap(*bytes);
    out.extension = extensionOf(PictureGuard::inspect(*bytes).format);
    return {std::move(out), {}};
}

QFuture<ImageResult> readUnchangedImageAsync(QString path, qint64 fileSize)
{
    return onFilePool([path = std::move(path), fileSize] { return readUnchangedImage(path, fileSize); });
}
