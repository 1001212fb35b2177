/*
 * Decodes a picture in steps, each of which ends the work on failure: text length, comma, strict
 * Base64, the size in the header, and only then the pixels.
 */
#include "imaging/data_url_image.h"

#include <QBuffer>
#include <QImageReader>

namespace DataUrlImage {

QImage decode(const QString &address)
{
    if (address.size() > kMaxTextLength)
        return {};
    const qsizetype comma = address.indexOf(QLatin1Char(','));
    if (comma < 0)
        return {};
    const auto decoded = QByteArray::fromBase64Encoding(address.mid(comma + 1).trimmed().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return {};
    QByteArray bytes = decoded.decoded;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The header tells the size: nothing is allocated for a picture too large.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxSide || size.height() > kMaxSide ||
        qint64(size.width()) * size.height() > kMaxPixels)
        return {};
    // The limit is in megabytes: 4096 × 4096 pixels at 4 bytes make 64, and one more leaves room
    // above an exact fit.
    reader.setAllocationLimit(int(kMaxPixels * 4 / (1024 * 1024)) + 1);
    return reader.read();
}

} // namespace DataUrlImage
