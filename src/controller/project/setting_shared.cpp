/*
 * Checks and writes the parts of a settings save that a project and the preset for new projects
 * share, and uploads their watermark picture. The check and the insert of the extra-photo offer
 * belong together: checkAddService() has to pass before insertAddService() fills the caller's map,
 * as the insert reports no error. The functions keep no state; the upload hands its key to a
 * callback.
 */
#include "controller/project/setting_shared.h"

#include "controller/controller.h"
#include "controller/watermark/watermark_upload.h"
#include "imaging/image_metadata.h"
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

// An empty address finds nothing, even if a listed song has none. The first match wins and is
// returned as a copy, so it does not depend on the list.
std::optional<BackMusic> musicOf(const QList<BackMusic> &list, const QString &url)
{
    if (url.isEmpty())
        return std::nullopt;
    for (const BackMusic &m : list) {
        if (m.url == url)
            return m;
    }
    return std::nullopt;
}

std::optional<QString> checkAddService(bool open, const QString &priceText, const QList<ServicePackage> &packages)
{
    if (!open)
        return std::nullopt;
    const QString price = priceText.trimmed();
    // Either one is enough: packages without a single price pass, and the price checks below are
    // then skipped.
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
    // An empty price stays without a value, so an offer made of packages alone is not written with
    // a single price of 0.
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
    // The shared upload (checks, header-only size, failures told, nothing kept).
    const std::optional<QString> key =
        co_await WatermarkUpload::upload(controller, file, owner + QLatin1Char('-'), /*keepCase=*/true);
    // The controller may have closed during the upload; the callback is then dropped, as it may
    // well reach into the controller.
    if (!key || !controller || controller->isClosed())
        co_return;
    uploaded(*key);
}

} // namespace SettingShared
