/*
 * Fills the project settings form from the record held by the page's controller and applies the
 * user's edits to it. Two loads run independently: the music list starts in onInit, while the
 * record may be there in onReady or arrive later by signal. Whichever comes second completes the
 * music selection. Edits pass through a gate that stays shut until the record is in, and they
 * raise an unsaved flag, shared with the page's controller, that keeps refresh events from
 * overwriting the form.
 */
#include "controller/project/project_setting_controller.h"

#include "controller/controller_registry.h"
#include "controller/project/project_detail_controller.h"
#include "controller/project/setting_shared.h"
#include "platform/app_settings.h"
#include "service/back_music_service.h"
#include "utils/money.h"

#include <QPointer>

ProjectSettingController::ProjectSettingController(QObject *context, qint64 id)
    : projectId(id)
{
    setContext(context);
    m_defaultWatermark = AppSettings::instance().defaultWatermarkUrl.toString();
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
    // Fills the form at once if the record is already loaded; if not, this returns without effect
    // and the recordLoaded connection below does it later.
    initSetting();
    if (ProjectDetailController *d = detail())
        connect(d, &ProjectDetailController::recordLoaded, this, &ProjectSettingController::onRecordLoaded);
    QPointer<ProjectSettingController> self(this);
    // The listener is kept in a member because onClose must hand the same one to off(). The event
    // carries a project id, and events for other projects or without a number are ignored.
    m_refreshProject = EventBus::listener([self](const QVariant &argument) {
        bool ok = false;
        const qint64 id = argument.toLongLong(&ok);
        // Edits not yet saved are kept: a refresh never overwrites them.
        if (self && !self->isClosed() && ok && id == self->projectId && !self->isSettingChanged())
            self->initSetting();
    });
    bus().on(Events::refreshProject, m_refreshProject);
}

void ProjectSettingController::onClose()
{
    bus().off(Events::refreshProject, m_refreshProject);
    m_form.basicNumController.clear();
    m_form.priceController.clear();
    m_form.negativePriceController.clear();
    m_form.negativeDnUrlController.clear();
    m_form.negativePwdController.clear();
    m_form.finalPriceController.clear();
}

void ProjectSettingController::onRecordLoaded()
{
    // Only the first record fills the form this way; a later recordLoaded would otherwise replace
    // edits in progress.
    if (!m_ready && !isClosed())
        initSetting();
}

// Copies the stored record into the form field by field, resetting the fields of switches that are
// off so that nothing from an earlier fill lingers. It writes to m_form directly and leaves the
// unsaved flag alone, since taking over the record is not an edit.
void ProjectSettingController::initSetting()
{
    const ProjectDetailController *d = detail();
    // Until the service has given the record there is nothing to edit.
    if (!d || !d->isRecordLoaded())
        return;
    m_ready = true;
    const Project &p = d->project();
    m_form.mode = p.mode;
    m_form.basicNumController = p.basicServiceNum ? QString::number(*p.basicServiceNum) : QString();

    // The presence of a type decides whether the extra service is on; without one, the price and
    // packages are emptied by the default offer.
    m_form.addSettingOpen = p.addServiceType.has_value();
    const AddServiceOffer offer = m_form.addSettingOpen
                                      ? AddServicePrice::read(p.addServiceType, p.addServicePrice.value_or(QString()))
                                      : AddServiceOffer{};
    m_form.priceController = offer.singlePrice;
    m_form.packages = offer.packages;

    m_form.markCheck = p.watermark.has_value() && !p.watermark->isEmpty();
    if (m_form.markCheck) {
        m_form.watermarkType = int(p.watermarkType);
        m_form.watermarkOpacity = int(p.watermarkOpacity);
    } else {
        // As when the switch is turned off: nothing uploaded is kept.
        m_form.watermarkType = kDefaultWatermarkType;
        m_form.watermarkOpacity = kDefaultWatermarkOpacity;
        m_form.watermarkFile.clear();
        m_form.watermark.reset();
    }
    m_form.captureCheck = p.statusCapture > 0;
    m_form.remarkCheck = p.statusRemark > 0;
    m_form.tags.clear();
    // SkipEmptyParts drops "" but not blanks, hence the second test: "a, ,b" splits into "a", " "
    // and "b", and gives the tags "a" and "b".
    for (const QString &t : p.tags.value_or(QString()).trimmed().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (!t.trimmed().isEmpty())
            m_form.tags.append(t.trimmed());
    }

    const QString music = p.music.value_or(QString());
    m_form.musicCheck = !music.isEmpty();
    // The music list may still be empty here; loadMusicList looks the piece up again once the list
    // has arrived.
    m_form.selectedMusic = m_form.musicCheck ? SettingShared::musicOf(m_musicList, music) : std::nullopt;

    m_form.downEnable = p.downEnable > 0;
    if (m_form.downEnable) {
        m_form.negativePriceController = fenToYuanText(p.negativePrice.value_or(0));
        m_form.negativeDnUrlController = p.negativeDnUrl.value_or(QString());
        // The drive type is not read from the record but worked out from the link.
        m_form.netdiskType = isBaiduShareLink(m_form.negativeDnUrlController) ? Baidu : Other;
        m_form.negativePwdController = p.negativePwd.value_or(QString());
    } else {
        m_form.negativePriceController.clear();
        m_form.negativeDnUrlController.clear();
        m_form.netdiskType = Baidu;
        m_form.negativePwdController.clear();
    }
    // A missing price counts as 0 and leaves the switch off, so the dereference below happens only
    // when there is a value.
    m_form.finalCheck = p.finalPrice.value_or(0) > 0;
    m_form.finalPriceController = m_form.finalCheck ? fenToYuanText(*p.finalPrice) : QString();
    update();
}

QCoro::Task<> ProjectSettingController::loadMusicList()
{
    QPointer<ProjectSettingController> self(this);
    QList<BackMusic> list = co_await BackMusicService::getList();
    if (!self || isClosed())
        co_return;
    m_musicList = std::move(list);
    const ProjectDetailController *d = detail();
    const QString music = d ? d->project().music.value_or(QString()) : QString();
    // A piece already selected stays. The lookup writes past edit(), so completing the selection
    // does not mark the settings as changed.
    if (!m_form.selectedMusic)
        m_form.selectedMusic = SettingShared::musicOf(m_musicList, music);
    update();
}

void ProjectSettingController::switchIsSettingChanged(bool value)
{
    m_isSettingChanged = value;
    update();
    // The page's controller is looked up each time and may be absent; the flag here is set
    // regardless.
    if (ProjectDetailController *d = detail())
        d->setSettingChanged(value);
}

// Changing tabs is not an edit: it works before the record is in and leaves the unsaved flag as it
// is.
void ProjectSettingController::changeTab(int index)
{
    m_tabIndex = index;
    update();
}

void ProjectSettingController::changeMarkCheck(bool on)
{
    edit([on](ProjectSettingForm &f) {
        f.markCheck = on;
        // Switching off drops the uploaded image and restores the default type and opacity;
        // switching on changes nothing but the switch.
        if (!on) {
            f.watermarkFile.clear();
            f.watermark.reset();
            f.watermarkType = kDefaultWatermarkType;
            f.watermarkOpacity = kDefaultWatermarkOpacity;
        }
    });
}

void ProjectSettingController::setWatermarkType(int type)
{
    edit([type](ProjectSettingForm &f) { f.watermarkType = type; });
}

void ProjectSettingController::setWatermarkOpacity(int opacity)
{
    // Setting the opacity it already has must not mark the settings as changed.
    if (opacity != m_form.watermarkOpacity)
        edit([opacity](ProjectSettingForm &f) { f.watermarkOpacity = opacity; });
}

void ProjectSettingController::setCaptureCheck(bool on)
{
    edit([on](ProjectSettingForm &f) { f.captureCheck = on; });
}

void ProjectSettingController::setRemarkCheck(bool on)
{
    edit([on](ProjectSettingForm &f) { f.remarkCheck = on; });
}

void ProjectSettingController::addTag(const QString &tag)
{
    edit([tag](ProjectSettingForm &f) { f.tags.append(tag); });
}

void ProjectSettingController::removeTag(const QString &tag)
{
    // Removes the first match only. addTag does not look for duplicates, so removing "a" from a,
    // b, a leaves b, a.
    edit([tag](ProjectSettingForm &f) { f.tags.removeOne(tag); });
}

void ProjectSettingController::setDownEnable(bool on)
{
    // Only the switch changes: price, link and code stay in the form, so switching on again brings
    // them back.
    edit([on](ProjectSettingForm &f) { f.downEnable = on; });
}

void ProjectSettingController::setNegativePrice(const QString &text)
{
    edit([text](ProjectSettingForm &f) { f.negativePriceController = text; });
}

void ProjectSettingController::setNetdiskType(int type)
{
    // Type 0 becomes Baidu; other values are stored as given.
    edit([type](ProjectSettingForm &f) { f.netdiskType = type ? type : int(Baidu); });
}

void ProjectSettingController::setNegativeDnUrl(const QString &text)
{
    edit([text](ProjectSettingForm &f) { f.negativeDnUrlController = text; });
}

void ProjectSettingController::setNegativePwd(const QString &text)
{
    edit([text](ProjectSettingForm &f) { f.negativePwdController = text; });
}

void ProjectSettingController::setFinalCheck(bool on)
{
    edit([on](ProjectSettingForm &f) { f.finalCheck = on; });
}

void ProjectSettingController::setFinalPrice(const QString &text)
{
    edit([text](ProjectSettingForm &f) { f.finalPriceController = text; });
}

QCoro::Task<> ProjectSettingController::uploadWatermark(QString file)
{
    // This method is not a coroutine itself, so before the record is in it must return a task that
    // has nothing to do. Uploading then would put a watermark into a form that initSetting has yet
    // to fill.
    if (!m_ready)
        return []() -> QCoro::Task<> { co_return; }();
    // The form changes only when the upload hands back its key: file and key are set together,
    // then the flag, as edit() would do.
    return SettingShared::uploadWatermark(this, file, QString::number(projectId), [this, file](QString key) {
        m_form.watermarkFile = file;
        m_form.watermark = key;
        switchIsSettingChanged(true);
    });
}
