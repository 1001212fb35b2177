/*
 * Loads the photographer's project preset, takes the dialog's edits and builds the map that saves
 * it. The state is split in two: m_form holds the offer, the watermark's switch and upload and the
 * music, while m_setting holds the preset, whose type, opacity, switches and tags are edited in
 * place. onReady() loads the preset first and the songs second, because the song is matched by the
 * preset's music value. saveMap() joins both halves again, and save() sends the result without
 * calling validate(), which is left to the caller.
 */
#include "controller/project/global_project_setting_controller.h"

#include "controller/project/setting_shared.h"
#include "platform/app_settings.h"
#include "service/back_music_service.h"
#include "service/project_service.h"
#include "service/request_params.h"
#include "service/session.h"

#include <QPointer>

using RequestParams::switchValue;

GlobalProjectSettingController::GlobalProjectSettingController(QObject *context)
{
    setContext(context);
    m_defaultWatermark = AppSettings::instance().defaultWatermarkUrl.toString();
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
    m_form.basicNumController.clear();
    m_form.priceController.clear();
}

QCoro::Task<> GlobalProjectSettingController::initSetting()
{
    QPointer<GlobalProjectSettingController> self(this);
    std::optional<ProjectSetting> loaded = co_await ProjectService::getGlobalSetting();
    // A preset that failed to load leaves m_setting empty, which turns its setters into no-ops;
    // the song list is still fetched afterwards.
    if (!self || isClosed() || !loaded)
        co_return;
    m_setting = std::move(loaded);
    if (m_setting->basicServiceNum)
        m_form.basicNumController = QString::number(*m_setting->basicServiceNum);
    // The offer counts as open when the preset names a type. Price and packages are read only if
    // the price text is there as well.
    m_form.addSettingOpen = m_setting->addServiceType.has_value();
    if (m_form.addSettingOpen && m_setting->addServicePrice) {
        // The preset's text is always read in the mixed form.
        const AddServiceOffer offer = AddServicePrice::read(AddServicePrice::kMixedType, *m_setting->addServicePrice);
        m_form.priceController = offer.singlePrice;
        m_form.packages = offer.packages;
    }
    // Only the switch follows the stored watermark. The form's key stays empty until a new picture
    // is uploaded.
    m_form.markCheck = m_setting->watermark.has_value();
    m_form.musicCheck = !m_setting->music.value_or(QString()).isEmpty();
    update();
}

QCoro::Task<> GlobalProjectSettingController::loadMusicList()
{
    QPointer<GlobalProjectSettingController> self(this);
    QList<BackMusic> list = co_await BackMusicService::getList();
    if (!self || isClosed())
        co_return;
    m_musicList = std::move(list);
    const QString music = m_setting ? m_setting->music.value_or(QString()) : QString();
    // Without a match the selection is left alone. If the preset names a song missing from the
    // list, the switch is on with nothing selected, and validate() refuses until one is picked.
    if (auto found = SettingShared::musicOf(m_musicList, music))
        m_form.selectedMusic = std::move(found);
    update();
}

void GlobalProjectSettingController::changeMarkCheck(bool on)
{
    edit([on](ProjectSettingForm &f) {
        f.markCheck = on;
        // File and key go together, so a later save cannot send a picture that was switched off.
        if (!on) {
            f.watermarkFile.clear();
            f.watermark.reset();
        }
    });
}

void GlobalProjectSettingController::changeTab(int index)
{
    m_tabIndex = index;
    update();
}

void GlobalProjectSettingController::setWatermarkType(int type)
{
    if (!m_setting)
        return;
    m_setting->watermarkType = type;
    update();
}

void GlobalProjectSettingController::setWatermarkOpacity(int opacity)
{
    if (!m_setting)
        return;
    m_setting->watermarkOpacity = opacity;
    update();
}

void GlobalProjectSettingController::setCaptureCheck(bool on)
{
    if (!m_setting)
        return;
    m_setting->statusCapture = on ? 1 : 0;
    update();
}

void GlobalProjectSettingController::setRemarkCheck(bool on)
{
    if (!m_setting)
        return;
    m_setting->statusRemark = on ? 1 : 0;
    update();
}

QStringList GlobalProjectSettingController::tagList() const
{
    if (!m_setting)
        return {};
    // Empty pieces are skipped: "a,,b" gives a and b, and absent tags give an empty list.
    return m_setting->tags.value_or(QString()).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

void GlobalProjectSettingController::addTag(const QString &tag)
{
    if (!m_setting || tag.isEmpty())
        return;
    QStringList items = tagList();
    // Duplicates are not filtered out: adding a tag that is already there stores it twice.
    items.append(tag);
    m_setting->tags = items.join(QLatin1Char(','));
    update();
}

void GlobalProjectSettingController::removeTag(const QString &tag)
{
    if (!m_setting)
        return;
    QStringList items = tagList();
    // Takes out the first match only: removing a from "a,b,a" leaves "b,a". Once the last tag is
    // gone the value is still set, so saveMap() sends a string and not null.
    items.removeOne(tag);
    m_setting->tags = items.join(QLatin1Char(','));
    update();
}

QCoro::Task<> GlobalProjectSettingController::uploadWatermark(QString file)
{
    const auto &photog = Session::instance().photog();
    // Without a signed-in photographer the owner is built from id 0.
    const QString owner = SettingShared::presetOwner(photog ? photog->id : 0);
    return SettingShared::uploadWatermark(this, file, owner, [this, file](QString key) {
        edit([&](ProjectSettingForm &f) {
            f.watermarkFile = file;
            f.watermark = key;
        });
    });
}

// The checks run in order and the first refusal is returned: the number of photos, then the offer,
// then the music.
std::optional<QString> GlobalProjectSettingController::validate() const
{
    if (m_form.basicNumController.trimmed().isEmpty())
        return QStringLiteral("请填写可选张数");
    if (auto refusal = SettingShared::checkAddService(m_form.addSettingOpen, m_form.priceController, m_form.packages))
        return refusal;
    if (m_form.musicCheck && !m_form.selectedMusic)
        return QStringLiteral("背景音乐已开启，但未选择任何歌曲");
    return std::nullopt;
}

QJsonObject GlobalProjectSettingController::saveMap() const
{
    // Turns an absent optional into an explicit JSON null, so the key stays in the map.
    const auto orNull = [](const auto &value) { return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null); };
    bool isNumber = false;
    // Surrounding spaces are dropped, so " 20 " gives 20; text that does not parse as a whole
    // number goes out as 0.
    const qint64 basic = m_form.basicNumController.trimmed().toLongLong(&isNumber);
    QJsonObject map{
        {QStringLiteral("watermarkCheck"), switchValue(m_form.markCheck)},
        {QStringLiteral("captureCheck"), m_setting ? m_setting->statusCapture : 0},
        {QStringLiteral("remarkCheck"), m_setting ? m_setting->statusRemark : 0},
        {QStringLiteral("tags"), m_setting ? orNull(m_setting->tags) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("basicServiceNum"), isNumber ? basic : 0},
        {QStringLiteral("addSettingOpen"), switchValue(m_form.addSettingOpen)},
        {QStringLiteral("musicCheck"), switchValue(m_form.musicCheck)},
    };
    SettingShared::insertAddService(map, m_form.addSettingOpen, m_form.priceController, m_form.packages);
    SettingShared::insertWatermark(
        map, m_form.markCheck, m_setting ? orNull(m_setting->watermarkType) : QJsonValue(QJsonValue::Null),
        m_setting ? orNull(m_setting->watermarkOpacity) : QJsonValue(QJsonValue::Null), m_form.watermark);
    // The key is left out altogether while the music is off or no song is chosen.
    if (m_form.musicCheck && m_form.selectedMusic)
        map.insert(QStringLiteral("music"), m_form.selectedMusic->url);
    return map;
}

QCoro::Task<bool> GlobalProjectSettingController::save()
{
    QPointer<GlobalProjectSettingController> self(this);
    // Built before the wait, so edits made while the request is out are not part of this save.
    const QJsonObject map = saveMap();
    const Result<ProjectSetting> r = co_await ProjectService::updateGlobalSetting(map);
    // Closing the dialog during the request gives false, whatever the service answered.
    if (!self || isClosed())
        co_return false;
    if (!r.isOk() && isMounted())
        shell().notify(context(), {.title = r.message});
    co_return r.isOk();
}
