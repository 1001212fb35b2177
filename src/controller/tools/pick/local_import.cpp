#include "controller/tools/pick/local_import.h"

#include "filetools/file_names.h"
#include "filetools/folder_listing.h"
#include "imaging/image_metadata.h"
#include "platform/native_file.h"

#include <QFile>

#include <algorithm>

namespace LocalImport {

namespace {

// The bytes of a JPEG up to and with its start-of-scan segment: every
// APP segment (EXIF, XMP) comes before it. Other files whole.
std::optional<QByteArray> metadataBytes(const QString &path)
{
    // By the name's own bytes, and only a regular file: a FIFO that took a
    // photo's place would hold this worker for ever.
    QFile file;
    if (!NativeFile::openInto(file, NativeFile::pathBytes(path)))
        return std::nullopt;
    constexpr qint64 kMaxWhole = 256LL * 1024 * 1024;
    QByteArray head = file.read(2);
    if (head.size() < 2)
        return file.error() == QFileDevice::NoError ? std::optional<QByteArray>(head) : std::nullopt;
    if (uchar(head[0]) != 0xFF || uchar(head[1]) != 0xD8) {
        if (file.size() > kMaxWhole)
            return head;
        const QByteArray rest = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return std::nullopt;
        return head + rest;
    }
    // Walk the segments: marker (2 bytes) and length (2 bytes, itself included).
    while (true) {
        const QByteArray marker = file.read(4);
        if (marker.size() < 4 || uchar(marker[0]) != 0xFF)
            break;
        head += marker;
        const uchar kind = uchar(marker[1]);
        const int length = (uchar(marker[2]) << 8) | uchar(marker[3]);
        if (kind == 0xDA || length < 2)
            break;
        const QByteArray body = file.read(length - 2);
        head += body;
        if (body.size() < length - 2)
            break;
    }
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return head;
}

} // namespace

bool codePointLess(const QString &a, const QString &b)
{
    const QList<uint> x = a.toUcs4();
    const QList<uint> y = b.toUcs4();
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end());
}

Listed listFolderNamed(const QString &folder)
{
    // By the names' bytes: a name that is not UTF-8 is no less a photo.
    const ListedPhotos listed = listPhotosIn(folder);
    QList<LocalFile> photos;
    photos.reserve(listed.photos.size());
    for (const ListedPhoto &photo : listed.photos)
        photos << photo.file;
    std::sort(photos.begin(), photos.end(), [](const LocalFile &a, const LocalFile &b) {
        return codePointLess(FileNames::fileName(a.path), FileNames::fileName(b.path));
    });
    Listed out;
    out.error = listed.error;
    out.paths.reserve(photos.size());
    out.names.reserve(photos.size());
    for (const LocalFile &photo : std::as_const(photos)) {
        out.paths << photo.text();
        out.names << FileNames::fileName(photo.path);
    }
    return out;
}

QStringList listFolder(const QString &folder)
{
    return listFolderNamed(folder).paths;
}

std::optional<qint64> parseRating(const std::optional<QString> &text)
{
    const QString value = text.value_or(QStringLiteral("0"));
    bool ok = false;
    const qint64 n = value.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

Rating readRating(const QString &path)
{
    const std::optional<QByteArray> bytes = metadataBytes(path);
    if (!bytes)
        return {};
    return {true, parseRating(getExifMap(*bytes).value(QStringLiteral("Rating")))};
}

} // namespace LocalImport
