#include "controller/project/project_setting_controller.h"

#include "controller/controller_registry.h"
#include "controller/project/project_detail_controller.h"
#include "controller/project/setting_shared.h"
#include "platform/app_settings.h"
#include "platform/url_opener.h"
#include "service/back_music_service.h"
#include "utils/money.h"

#include <QPointer>

ProjectSettingController::ProjectSettingController(QObject *context, qint64 id)
    : projectId(id)
{
    setContext(context);
    defaultWatermark = AppSettings::instance().defaultWatermarkUrl.toString();
}

ProjectDetailController *ProjectSettingController::detail() const
{
    return ControllerRegistry::instance().find<ProjectDetailController>(idTag(projectId));
}

void ProjectSettingController::onInit()
{
    Controller::onInit();
    loadMusicList();
}

void ProjectSettingController::onReady()
{
    initSetting();
    QPointer<ProjectSettingController> self(this);
    m_refreshProject = EventBus::listener([self](const QVariant &argument) {
        bool ok = false;
        const qint64 id = argument.toLongLong(&ok);
        // Edits not yet saved are kept: a refresh never overwrites them.
        if (self && !self->isClosed() && ok && id == self->projectId && !self->isSettingChanged)
            self->initSetting();
    });
    bus().on(Events::refreshProject, m_refreshProject);
}

void ProjectSettingController::onClose()
{
    bus().off(Events::refreshProject, m_refreshProject);
    basicNumController.clear();
    priceController.clear();
    negativePriceController.clear();
    negativeDnUrlController.clear();
    negativePwdController.clear();
    finalPriceController.clear();
}

void ProjectSettingController::initSetting()
{
    const ProjectDetailController *d = detail();
    if (!d)
        return;
    const Project &p = d->project;
    mode = p.mode;
    basicNumController = p.basicServiceNum ? QString::number(*p.basicServiceNum) : QString();

    addSettingOpen = p.addServiceType.has_value();
    const AddServiceOffer offer = addSettingOpen
                                      ? AddServicePrice::read(p.addServiceType, p.addServicePrice.value_or(QString()))
                                      : AddServiceOffer{};
    priceController = offer.singlePrice;
    packages = offer.packages;

    markCheck = p.watermark.has_value() && !p.watermark->isEmpty();
    if (markCheck) {
        watermarkType = int(p.watermarkType);
        watermarkOpacity = int(p.watermarkOpacity);
    } else {
        // As when the switch is turned off: nothing uploaded is kept.
        watermarkType = kDefaultWatermarkType;
        watermarkOpacity = kDefaultWatermarkOpacity;
        watermarkFile.clear();
        watermark.reset();
    }
    captureCheck = p.statusCapture > 0;
    remarkCheck = p.statusRemark > 0;
    tags.clear();
    for (const QString &t : p.tags.value_or(QString()).trimmed().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (!t.trimmed().isEmpty())
            tags.append(t.trimmed());
    }

    const QString music = p.music.value_or(QString());
    musicCheck = !music.isEmpty();
    selectedMusic.reset();
    for (const BackMusic &m : std::as_const(musicList)) {
        if (musicCheck && m.url == music) {
            selectedMusic = m;
            break;
        }
    }

    downEnable = p.downEnable > 0;
    if (downEnable) {
        negativePriceController = fenToYuanText(p.negativePrice.value_or(0));
        negativeDnUrlController = p.negativeDnUrl.value_or(QString());
        netdiskType = isBaiduShareLink(negativeDnUrlController) ? Baidu : Other;
        negativePwdController = p.negativePwd.value_or(QString());
    } else {
        negativePriceController.clear();
        negativeDnUrlController.clear();
        netdiskType = Baidu;
        negativePwdController.clear();
    }
    finalCheck = p.finalPrice.value_or(0) > 0;
    finalPriceController = finalCheck ? fenToYuanText(*p.finalPrice) : QString();
    update();
}

QCoro::Task<> ProjectSettingController::loadMusicList()
{
    QPointer<ProjectSettingController> self(this);
    QList<BackMusic> list = co_await BackMusicService::getList();
    if (!self || isClosed())
        co_return;
    musicList = std::move(list);
    const ProjectDetailController *d = detail();
    const QString music = d ? d->project.music.value_or(QString()) : QString();
    if (!selectedMusic && !music.isEmpty()) {
        for (const BackMusic &m : std::as_const(musicList)) {
            if (m.url == music) {
                selectedMusic = m;
                break;
            }
        }
    }
    update();
}

void ProjectSettingController::switchIsSettingChanged(bool value)
{
    isSettingChanged = value;
    update();
    if (ProjectDetailController *d = detail())
        d->isSettingChanged = value; // read when leaving or sharing; no rebuild
}

void ProjectSettingController::changeMarkCheck(bool on)
{
    markCheck = on;
    if (!on) {
        watermarkFile.clear();
        watermark.reset();
        watermarkType = kDefaultWatermarkType;
        watermarkOpacity = kDefaultWatermarkOpacity;
    }
    switchIsSettingChanged(true);
}

void ProjectSettingController::changeMusicCheck(bool on)
{
    musicCheck = on;
    selectedMusic.reset();
    switchIsSettingChanged(true);
}

void ProjectSettingController::musicOnTap(const BackMusic &music)
{
    UrlOpener::openWeb(music.url);
}

QCoro::Task<> ProjectSettingController::uploadWatermark(QString file)
{
    return SettingShared::uploadWatermark(
        this, file, QString::number(projectId),
        [this, file] {
            watermarkFile = file;
            update();
        },
        [this](QString key) {
            watermark = key;
            switchIsSettingChanged(true);
        });
}
