#include "imaging/data_url.h"

#include <QBuffer>
#include <QImageReader>
#include <QRegularExpression>

namespace DataUrl {

QImage decodeImage(QStringView address)
{
    if (address.size() > kMaxLength)
        return {};
    static const QRegularExpression prefix(QStringLiteral("^data:image/[A-Za-z0-9.+-]+;base64,"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = prefix.match(address);
    if (!match.hasMatch())
        return {};
    const QByteArray bytes = QByteArray::fromBase64Encoding(address.mid(match.capturedLength()).toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors)
                                 .decoded;
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size is checked before a pixel is decoded, and the reader itself
    // refuses to allocate beyond the same bound.
    reader.setAllocationLimit(int(kMaxPixels * 4 / (1024 * 1024)) + 1);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxSide || size.height() > kMaxSide ||
        qint64(size.width()) * size.height() > kMaxPixels)
        return {};
    return reader.read();
}

} // namespace DataUrl
