#include "controller/project/setting_shared.h"

#include "controller/controller.h"
#include "imaging/image_metadata.h"
#include "imaging/imaging_pool.h"
#include "platform/clock.h"
#include "platform/cloud_uploader.h"
#include "service/qiniu_service.h"
#include "utils/money.h"

#include <QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <QtConcurrent>

namespace SettingShared {

std::optional<QString> checkAddService(bool open, const QString &priceText, const QList<ServicePackage> &packages)
{
    if (!open)
        return std::nullopt;
    const QString price = priceText.trimmed();
    if (price.isEmpty() && packages.isEmpty())
        return QStringLiteral("开启加片后，单张价格与优惠套餐至少填写一项");
    if (!price.isEmpty()) {
        const auto fen = yuanToFen(price);
        if (!fen)
            return QStringLiteral("单张价格格式不正确");
        if (*fen < kMinPriceFen)
            return QStringLiteral("单张价格不能小于0.1元");
    }
    return std::nullopt;
}

void insertAddService(QJsonObject &map, bool open, const QString &priceText, const QList<ServicePackage> &packages)
{
    if (!open)
        return;
    const QString price = priceText.trimmed();
    const std::optional<qint64> single = price.isEmpty() ? std::nullopt : yuanToFen(price);
    map.insert(QStringLiteral("addServiceType"), AddServicePrice::kMixedType);
    map.insert(QStringLiteral("addServicePrice"), AddServicePrice::write(single, packages));
}

void insertWatermark(QJsonObject &map, bool on, const QJsonValue &type, const QJsonValue &opacity,
                     const std::optional<QString> &key)
{
    if (!on)
        return;
    map.insert(QStringLiteral("watermarkType"), type);
    map.insert(QStringLiteral("watermarkOpacity"), opacity);
    if (key)
        map.insert(QStringLiteral("watermark"), *key);
}

QString presetOwner(qint64 photogId)
{
    return QStringLiteral("%1-%2").arg(photogId).arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
}

QCoro::Task<> uploadWatermark(QPointer<Controller> controller, QString file, QString owner,
                              std::function<void(QString key)> uploaded)
{
    if (!controller)
        co_return;
    const Shell::Loading loading = controller->shell().showLoading(controller->context());
    const QString token = co_await QiniuService::getUploadKey();
    if (!controller || controller->isClosed())
        co_return;
    const auto fail = [&](const QString &why) {
        if (controller->isMounted())
            controller->shell().notify(controller->context(),
                                       {.title = QStringLiteral("水印上传失败"), .content = why});
    };
    if (token.isEmpty()) {
        fail(QStringLiteral("无法获取上传凭证"));
        co_return;
    }
    // The file is read and its size taken on a worker: never on the UI loop.
    struct Picture
    {
        QByteArray bytes;
        std::optional<QSize> size;
    };
    QFuture<Picture> reading = QtConcurrent::run(&imagingPool(), [file] {
        QFile in(file);
        Picture p;
        p.bytes = in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
        p.size = readUprightSize(p.bytes);
        return p;
    });
    const Picture picture = co_await reading;
    if (!controller || controller->isClosed())
        co_return;
    const QByteArray &bytes = picture.bytes;
    const std::optional<QSize> &size = picture.size;
    if (!size) {
        fail(QStringLiteral("无法读取图片"));
        co_return;
    }
    const QString key = QStringLiteral("image/watermark/%1-%2-%3x%4-.%5")
                            .arg(owner)
                            .arg(Clock::instance().nowMs())
                            .arg(size->width())
                            .arg(size->height())
                            .arg(QFileInfo(file).suffix());
    const CloudUploadResult sent = co_await CloudUploader::uploadBytes(bytes, key, token);
    if (!controller || controller->isClosed())
        co_return;
    if (!sent.ok()) {
        fail(sent.message);
        co_return;
    }
    uploaded(sent.key.isEmpty() ? key : sent.key);
}

} // namespace SettingShared
