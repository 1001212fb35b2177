/*
 * Carries a picture from a local file to a stored key in two steps that callers run in order.
 * ticket() fetches a token and names the object; upload() sends the file or its re-encoded bytes
 * under that name. Failures come back as text in the result, so a caller tests error after the
 * first step and key after the second.
 */
#include "controller/photog/photog_upload.h"

#include "controller/home_controller.h"
#include "imaging/compress_image.h"
#include "platform/clock.h"
#include "platform/cloud_uploader.h"
#include "service/qiniu_service.h"

#include <QCoroFuture>
#include <QFileInfo>

namespace PhotogUpload {

std::optional<QString> objectKey(const QString &prefix, qint64 photogId, qint64 nowMs, const QString &file,
                                 bool reencoded)
{
    QString extension = QStringLiteral("jpg");
    if (!reencoded) {
        const QString name = QFileInfo(file).fileName();
        // The last dot decides: "a.b.PNG" gives "png", while a name without a dot gives an empty
        // extension and is refused.
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        extension = dot < 0 ? QString() : name.mid(dot + 1).toLower();
        if (extension != QLatin1String("jpg") && extension != QLatin1String("jpeg") &&
            extension != QLatin1String("png"))
            return std::nullopt;
    }
    // Prefix "image/card/", id 7 and time 5000 with re-encoding give "image/card/7-5000.jpg".
    return QStringLiteral("%1%2-%3.%4").arg(prefix).arg(photogId).arg(nowMs).arg(extension);
}

QCoro::Task<Ticket> ticket(QString prefix, QPointer<HomeController> home, QString file, bool reencoded)
{
    Ticket ticket;
    ticket.token = co_await QiniuService::getUploadKey();
    if (ticket.token.isEmpty()) {
        ticket.error = kNoToken;
        co_return ticket;
    }
    // Read after the token wait, during which home may have gone; without a photographer the key
    // carries id 0.
    const qint64 photogId = home && home->photog() ? home->photog()->id : 0;
    const std::optional<QString> key = objectKey(prefix, photogId, Clock::instance().nowMs(), file, reencoded);
    if (key)
        ticket.key = *key;
    else
        ticket.error = kUnsupported;
    co_return ticket;
}

QCoro::Task<Outcome> upload(QString file, QString key, QString token, std::optional<qint64> maxPixels)
{
    if (token.isEmpty())
        co_return Outcome{std::nullopt, kNoToken};
    CloudUploadResult sent;
    if (maxPixels) {
        // A named future, not a temporary in the co_await (g++ 12 frees its capture twice).
        QFuture<ImageResult> compressing = compressImageAsync(pictureJob(file, *maxPixels));
        const ImageResult compressed = co_await compressing;
        // A picture that cannot be re-encoded ends here with the imaging error, and nothing is
        // sent.
        if (!compressed.ok())
            co_return Outcome{std::nullopt, compressed.error};
        sent = co_await CloudUploader::uploadBytes(compressed.image->bytes, key, token);
    } else {
        sent = co_await CloudUploader::uploadFile(file, key, token);
    }
    if (!sent.ok())
        co_return Outcome{std::nullopt, sent.message.isEmpty() ? QStringLiteral("上传失败") : sent.message};
    // The key reported by the store takes precedence; if it is empty, the requested one stands, so
    // success always yields a key.
    co_return Outcome{sent.key.isEmpty() ? key : sent.key, {}};
}

} // namespace PhotogUpload
