#include "controller/project/global_project_setting_controller.h"

#include "controller/project/setting_shared.h"
#include "page/widget/navigation/view_util.h"
#include "platform/app_settings.h"
#include "platform/url_opener.h"
#include "service/back_music_service.h"
#include "service/project_service.h"
#include "service/request_params.h"

#include <QCoreApplication>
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
    // The preset belongs to no project: the process id stands in its place.
    return SettingShared::uploadWatermark(
        this, file, QString::number(QCoreApplication::applicationPid()),
        [this, file] {
            watermarkFile = file;
            update();
        },
        [this](QString key) {
            watermark = key;
            update();
        });
}

std::optional<QString> GlobalProjectSettingController::validate() const
{
    if (basicNumController.trimmed().isEmpty())
        return QStringLiteral("请填写可选张数");
    if (auto refusal = SettingShared::checkAddService(addSettingOpen, priceController, packages))
        return refusal;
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
    SettingShared::insertAddService(map, addSettingOpen, priceController, packages);
    SettingShared::insertWatermark(
        map, markCheck, setting ? orNull(setting->watermarkType) : QJsonValue(QJsonValue::Null),
        setting ? orNull(setting->watermarkOpacity) : QJsonValue(QJsonValue::Null), watermark);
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
