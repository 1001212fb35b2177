/*
 * Uploads a small watermark picture to the cloud store and returns the key it is stored under.
 * upload() runs the steps in order: extension, upload token, reading the file on a worker,
 * building the key from the picture's size and the time, sending. Each failure ends it with
 * nothing, and after each wait it checks that the controller is still there and open before going
 * on.
 */
#include "controller/watermark/watermark_upload.h"

#include "controller/controller.h"
#include "imaging/image_metadata.h"
#include "imaging/work_pools.h"
#include "platform/clock.h"
#include "platform/cloud_uploader.h"
#include "platform/native_file.h"
#include "service/qiniu_service.h"
#include "service/session.h"

#include <QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace WatermarkUpload {

std::optional<QString> extensionOf(const QString &file, bool keepCase)
{
    const QString name = QFileInfo(file).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Refuses a name without a dot (-1) and one that only starts with it (0), such as ".png".
    // "a.b.PNG" gives "png", or "PNG" with keepCase.
    if (dot <= 0)
        return std::nullopt;
    const QString written = name.mid(dot + 1);
    const QString ext = written.toLower();
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg") || ext == QLatin1String("png"))
        return keepCase ? written : ext;
    return std::nullopt;
}

QString objectKey(const QString &owner, qint64 ms, QSize size, const QString &extension)
{
    // Owner "combo-7-", time 1700000000000, 300 by 100 and "png" give
    // "image/watermark/combo-7-1700000000000-300x100-.png".
    return QStringLiteral("image/watermark/%1%2-%3x%4-.%5")
        .arg(owner)
        .arg(ms)
        .arg(size.width())
        .arg(size.height())
        .arg(extension);
}

QString photographerOwner()
{
    const auto &photog = Session::instance().photog();
    // With nobody signed in the id is 0, and the random part alone keeps keys apart.
    const qint64 id = photog ? photog->id : 0;
    const quint64 random = QRandomGenerator::system()->generate64();
    // Padded to 16 hex digits, so 255 becomes "00000000000000ff".
    return QStringLiteral("%1-%2-").arg(id).arg(random, 16, 16, QLatin1Char('0'));
}

QCoro::Task<std::optional<QString>> upload(QPointer<Controller> controller, QString file, QString owner, bool keepCase)
{
    if (!controller)
        co_return std::nullopt;
    const Shell::Loading loading = controller->shell().showLoading(controller->context());
    // Captures by reference the controller pointer in this coroutine's frame, so it sees at the
    // time of the call whether the controller has gone.
    const auto fail = [&](const QString &why) {
        if (controller && !controller->isClosed() && controller->isMounted())
            controller->shell().notify(controller->context(),
                                       {.title = QStringLiteral("水印上传失败"), .content = why});
    };
    const std::optional<QString> extension = extensionOf(file, keepCase);
    if (!extension) {
        fail(QStringLiteral("仅支持JPG或PNG图片"));
        co_return std::nullopt;
    }
    const QString token = co_await QiniuService::getUploadKey();
    if (!controller || controller->isClosed())
        co_return std::nullopt;
    if (token.isEmpty()) {
        fail(QStringLiteral("无法获取上传凭证"));
        co_return std::nullopt;
    }
    // Read on a worker and never more than the limit: the size is checked
    // before the bytes are read, and only the headers are parsed for the
    // picture's size, so a huge or hostile file costs nothing.
    struct Picture
    {
        QByteArray bytes;
        std::optional<QSize> size;
        bool tooLarge = false;
    };
    // The path is copied into the lambda, as the worker must not depend on this frame. A file that
    // cannot be opened leaves size unset, which is reported below as an unreadable picture.
    QFuture<Picture> reading = onFilePool([file] {
        Picture p;
        QFile in;
        if (!NativeFile::openInto(in, NativeFile::pathBytes(file))) // a FIFO would hold the worker for ever
            return p;
        // 199999 bytes pass (199 thousands), 200000 are refused.
        if (WatermarkUpload::tooLarge(in.size())) {
            p.tooLarge = true;
            return p;
        }
        // The bound holds even if the file grows after its size was checked.
        p.bytes = in.read(kMaxKb * 1000);
        p.size = readUprightSize(p.bytes);
        return p;
    });
    const Picture picture = co_await reading;
    if (!controller || controller->isClosed())
        co_return std::nullopt;
    if (picture.tooLarge) {
        fail(QStringLiteral("水印大小不能超过200K"));
        co_return std::nullopt;
    }
    if (!picture.size || picture.size->isEmpty()) {
        fail(QStringLiteral("无法读取图片"));
        co_return std::nullopt;
    }
    const QString key = objectKey(owner, Clock::instance().nowMs(), *picture.size, *extension);
    const CloudUploadResult sent = co_await CloudUploader::uploadBytes(picture.bytes, key, token);
    if (!controller || controller->isClosed())
        co_return std::nullopt;
    if (!sent.ok()) {
        fail(sent.message);
        co_return std::nullopt;
    }
    // The store's own key wins when it names one; otherwise the key sent is the answer.
    co_return sent.key.isEmpty() ? key : sent.key;
}

} // namespace WatermarkUpload
