#include "imaging/data_url.h"

#include "imaging/decode_budget.h"
#include "imaging/jpeg_codec.h"
#include "imaging/picture_guard.h"
#include "imaging/png_rows.h"
#include "imaging/work_pools.h"

#include <QBuffer>
#include <QImageReader>
#include <QRegularExpression>

namespace DataUrl {

namespace {
// Ahead of batch work queued on the pool, as the views' other pictures: someone is looking at these.
constexpr int kDecodePriority = 1;
} // namespace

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
    // The size and what the bytes can hold are checked before Qt's reader
    // sees them, and it reads them as the format that was checked.
    const PictureGuard::Verdict seen = PictureGuard::inspect(bytes, kMaxPixels);
    if (!seen.ok() || seen.size.width() > kMaxSide || seen.size.height() > kMaxSide)
        return {};
    const DecodeBudget::Reservation held = DecodeBudget::reserve(
        DecodeBudget::need(seen, bytes.size(), qint64(seen.size.width()) * seen.size.height() * 4));
    if (!held.granted())
        return {};
    if (seen.format == PictureGuard::Format::Png)
        return decodePng(bytes);
    if (seen.format == PictureGuard::Format::Jpeg)
        return JpegCodec::decode(bytes, 1); // libjpeg, which keeps no segment
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, seen.qtFormat());
    return reader.read();
}

QFuture<QImage> decodeImageLater(QString address)
{
    return WorkPools::run(WorkPools::Pool::Pictures, kDecodePriority,
                          [address = std::move(address)] { return decodeImage(address); });
}

} // namespace DataUrl
