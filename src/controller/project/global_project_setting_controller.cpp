#include "controller/project/global_project_setting_controller.h"

#include "imaging/image_metadata.h"
#include "platform/app_settings.h"
#include "platform/clock.h"
#include "platform/cloud_uploader.h"
#include "platform/url_opener.h"
#include "service/back_music_service.h"
#include "service/project_service.h"
#include "service/qiniu_service.h"
#include "service/request_params.h"
#include "utils/money.h"
#include "utils/view_util.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

using RequestParams::switchValue;

GlobalProjectSettingController::GlobalProjectSettingController(QObject *context)
{
    setContext(context);
    defaultWatermark = AppSettings::instance().defaultWatermarkUrl.toString();
}

void GlobalProjectSettingController::onReady()
{
    // The songs after the preset, so the preset's song can be found among them.
    [](QPointer<GlobalProjectSettingController> self) -> QCoro::Task<> {
        if (!self)
            co_return;
        co_await self->initSetting();
        if (self && !self->isClosed())
            self->loadMusicList();
    }(this);
}

void GlobalProjectSettingController::onClose()
{
    basicNumController.clear();
    priceController.clear();
}

QCoro::Task<> GlobalProjectSettingController::initSetting()
{
    QPointer<GlobalProjectSettingController> self(this);
    std::optional<ProjectSetting> loaded = co_await ProjectService::getGlobalSetting();
    if (!self || isClosed() || !loaded)
        co_return;
    setting = std::move(loaded);
    if (setting->basicServiceNum)
        basicNumController = QString::number(*setting->basicServiceNum);
    addSettingOpen = setting->addServiceType.has_value();
    if (addSettingOpen && setting->addServicePrice) {
        // The preset's text is always read in the mixed form.
        const AddServiceOffer offer = AddServicePrice::read(AddServicePrice::kMixedType, *setting->addServicePrice);
        priceController = offer.singlePrice;
        packages = offer.packages;
    }
    markCheck = setting->watermark.has_value();
    musicCheck = !setting->music.value_or(QString()).isEmpty();
    update();
}

QCoro::Task<> GlobalProjectSettingController::loadMusicList()
{
    QPointer<GlobalProjectSettingController> self(this);
    QList<BackMusic> list = co_await BackMusicService::getList();
    if (!self || isClosed())
        co_return;
    musicList = std::move(list);
    const QString music = setting ? setting->music.value_or(QString()) : QString();
    if (!music.isEmpty()) {
        for (const BackMusic &m : std::as_const(musicList)) {
            if (m.url == music) {
                selectedMusic = m;
                break;
            }
        }
    }
    update();
}

void GlobalProjectSettingController::changeMarkCheck(bool on)
{
    markCheck = on;
    if (!on) {
        watermarkFile.clear();
        watermark.reset();
    }
    update();
}

void GlobalProjectSettingController::changeMusicCheck(bool on)
{
    musicCheck = on;
    selectedMusic.reset();
    update();
}

void GlobalProjectSettingController::musicOnTap(const BackMusic &music)
{
    UrlOpener::openWeb(music.url);
}

QStringList GlobalProjectSettingController::tagList() const
{
    if (!setting)
        return {};
    return setting->tags.value_or(QString()).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

void GlobalProjectSettingController::addTag(const QString &tag)
{
    if (!setting || tag.isEmpty())
        return;
    QStringList items = tagList();
    items.append(tag);
    setting->tags = items.join(QLatin1Char(','));
    update();
}

void GlobalProjectSettingController::removeTag(const QString &tag)
{
    if (!setting)
        return;
    QStringList items = tagList();
    items.removeOne(tag);
    setting->tags = items.join(QLatin1Char(','));
    update();
}

QCoro::Task<> GlobalProjectSettingController::uploadWatermark(QString file)
{
    QPointer<GlobalProjectSettingController> self(this);
    ViewUtil::LoadingScope loading(context());
    const QString token = co_await QiniuService::getUploadKey();
    if (!self || isClosed())
        co_return;
    watermarkFile = file;
    update();
    const auto fail = [&](const QString &why) {
        if (isMounted())
            ViewUtil::showInfoBar(context(), {.title = QStringLiteral("水印上传失败"), .content = why});
    };
    if (token.isEmpty()) {
        fail(QStringLiteral("无法获取上传凭证"));
        co_return;
    }
    QFile in(file);
    const QByteArray bytes = in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    const std::optional<QSize> size = readUprightSize(bytes);
    if (!size) {
        fail(QStringLiteral("无法读取图片"));
        co_return;
    }
    // The preset belongs to no project: the process id stands in its place.
    const QString key = QStringLiteral("image/watermark/%1-%2-%3x%4-.%5")
                            .arg(QCoreApplication::applicationPid())
                            .arg(Clock::instance().nowMs())
                            .arg(size->width())
                            .arg(size->height())
                            .arg(QFileInfo(file).suffix());
    const CloudUploadResult uploaded = co_await CloudUploader::uploadBytes(bytes, key, token);
    if (!self || isClosed())
        co_return;
    if (!uploaded.ok()) {
        fail(uploaded.message);
        co_return;
    }
    watermark = uploaded.key.isEmpty() ? key : uploaded.key;
    update();
}

std::optional<QString> GlobalProjectSettingController::validate() const
{
    if (basicNumController.trimmed().isEmpty())
        return QStringLiteral("请填写可选张数");
    if (addSettingOpen) {
        const QString price = priceController.trimmed();
        if (price.isEmpty() && packages.isEmpty())
            return QStringLiteral("开启加片后，单张价格与优惠套餐至少填写一项");
        if (!price.isEmpty()) {
            const auto fen = yuanToFen(price);
            if (!fen)
                return QStringLiteral("单张价格格式不正确");
            if (*fen < kMinPriceFen)
                return QStringLiteral("单张价格不能小于0.1元");
        }
    }
    if (musicCheck && !selectedMusic)
        return QStringLiteral("背景音乐已开启，但未选择任何歌曲");
    return std::nullopt;
}

QJsonObject GlobalProjectSettingController::saveMap() const
{
    const auto orNull = [](const auto &value) { return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null); };
    bool isNumber = false;
    const qint64 basic = basicNumController.trimmed().toLongLong(&isNumber);
    QJsonObject map{
        {QStringLiteral("watermarkCheck"), switchValue(markCheck)},
        {QStringLiteral("captureCheck"), setting ? setting->statusCapture : 0},
        {QStringLiteral("remarkCheck"), setting ? setting->statusRemark : 0},
        {QStringLiteral("tags"), setting ? orNull(setting->tags) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("basicServiceNum"), isNumber ? basic : 0},
        {QStringLiteral("addSettingOpen"), switchValue(addSettingOpen)},
        {QStringLiteral("musicCheck"), switchValue(musicCheck)},
    };
    if (addSettingOpen) {
        const QString price = priceController.trimmed();
        const std::optional<qint64> single = price.isEmpty() ? std::nullopt : yuanToFen(price);
        map.insert(QStringLiteral("addServiceType"), AddServicePrice::kMixedType);
        map.insert(QStringLiteral("addServicePrice"), AddServicePrice::write(single, packages));
    }
    if (markCheck) {
        map.insert(QStringLiteral("watermarkType"),
                   setting ? orNull(setting->watermarkType) : QJsonValue(QJsonValue::Null));
        map.insert(QStringLiteral("watermarkOpacity"),
                   setting ? orNull(setting->watermarkOpacity) : QJsonValue(QJsonValue::Null));
        if (watermark)
            map.insert(QStringLiteral("watermark"), *watermark);
    }
    if (musicCheck && selectedMusic)
        map.insert(QStringLiteral("music"), selectedMusic->url);
    return map;
}

QCoro::Task<bool> GlobalProjectSettingController::save()
{
    QPointer<GlobalProjectSettingController> self(this);
    const QJsonObject map = saveMap();
    const Result<ProjectSetting> r = co_await ProjectService::updateGlobalSetting(map);
    if (!self || isClosed())
        co_return false;
    if (!r.isOk() && isMounted())
        ViewUtil::showInfoBar(context(), {.title = r.message});
    co_return r.isOk();
}
