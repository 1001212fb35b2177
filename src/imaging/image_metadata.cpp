#include "imaging/image_metadata.h"

#include "imaging/exiv2_support.h"
#include "imaging/image_geometry.h"
#include "imaging/jpeg_segments.h"
#include "imaging/picture_guard.h"
#include "imaging/work_pools.h"

#include <QDateTime>
#include <QXmlStreamReader>

namespace {
constexpr QByteArrayView kXmpStart("<x:xmpmeta");
constexpr QByteArrayView kXmpEnd("</x:xmpmeta>");
const QString kRating = QStringLiteral("Rating");
} // namespace

qsizetype findIndexOf(QByteArrayView bytes, QByteArrayView pattern, qsizetype start)
{
    start = std::max<qsizetype>(start, 0);
    if (start > bytes.size() || pattern.size() > bytes.size() - start)
        return -1;
    return bytes.indexOf(pattern, start);
}

void applyXmpRating(QByteArrayView bytes, ExifMap &exif)
{
    const qsizetype begin = findIndexOf(bytes, kXmpStart);
    if (begin < 0)
        return;
    const qsizetype end = findIndexOf(bytes, kXmpEnd, begin);
    if (end < 0)
        return;
    // One character per byte: only the markup's ASCII matters here.
    const QString packet = QString::fromLatin1(bytes.sliced(begin, end + kXmpEnd.size() - begin));

    // Names are matched as written ("xmp:Rating"), whatever namespace the
    // prefix is bound to, and the whole packet must parse before it counts.
    QXmlStreamReader xml(packet);
    xml.setNamespaceProcessing(false);
    std::optional<QString> elementRating;
    bool sawDescription = false;
    std::optional<QString> descriptionRating;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.qualifiedName();
        if (!elementRating && name == QLatin1String("xmp:Rating")) {
            elementRating = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (!sawDescription && name == QLatin1String("rdf:Description")) {
            sawDescription = true;
            const QXmlStreamAttributes attributes = xml.attributes();
            if (attributes.hasAttribute(QLatin1String("xmp:Rating")))
                descriptionRating = attributes.value(QLatin1String("xmp:Rating")).toString();
        }
    }
    if (xml.hasError())
        return;
    if (elementRating)
        exif.set(kRating, elementRating);
    else if (sawDescription)
        exif.set(kRating, descriptionRating);
}

ExifMap getExifMap(QByteArrayView bytes)
{
    ExifMap map = Exiv2Support::read(bytes).map;
    applyXmpRating(bytes, map);
    return map;
}

std::optional<QSize> readUprightSize(QByteArrayView bytes)
{
    // From the guard's walk of the headers, not Qt's reader, which pays for
    // a chunk's claimed length before it looks at the size. Nothing here is
    // decoded, so a picture only larger than a decoder takes still has its size.
    const PictureGuard::Verdict seen = PictureGuard::inspect(bytes);
    if (seen.refusal == PictureGuard::Refusal::NotAPicture || seen.size.isEmpty())
        return std::nullopt;
    const int orientation = seen.format == PictureGuard::Format::Jpeg ? JpegSegments::orientation(bytes)
                                                                      : Exiv2Support::read(bytes).orientation;
    return ImageGeometry::orientedSize(seen.size, orientation);
}

QFuture<ExifMap> getExifMapAsync(QByteArray bytes)
{
    return onPicturePool([bytes = std::move(bytes)] { return getExifMap(bytes); });
}

std::optional<qint64> getShootingTime(const ExifMap &exif)
{
    const std::optional<QString> original = exif.value(QStringLiteral("DateTimeOriginal"));
    if (!original)
        return std::nullopt;
    const QStringList parts = original->split(QLatin1Char(' '));
    if (parts.size() != 2)
        return std::nullopt;
    QString date = parts.at(0);
    date.replace(QLatin1Char(':'), QLatin1Char('-'));
    const QDateTime t =
        QDateTime::fromString(date + QLatin1Char(' ') + parts.at(1), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!t.isValid())
        return std::nullopt;
    return t.toMSecsSinceEpoch();
}
