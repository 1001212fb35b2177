/*
 * Holds a draft of the card's settings, separate from the photographer record kept by the home
 * controller. initSetting() fills the draft from that record, the setters and uploadCover() change
 * it, and save() sends it and has the home controller reload. The coroutines watch the controller
 * through a QPointer, because it can be destroyed while they wait.
 */
#include "controller/photog/photog_info_card_controller.h"

#include "controller/controller_registry.h"
#include "controller/home_controller.h"
#include "controller/photog/photog_upload.h"
#include "service/photog_service.h"

namespace {
const QString kUploadFailed = QStringLiteral("背景图上传失败");
} // namespace

PhotogInfoCardController::PhotogInfoCardController(QObject *dialog)
    : m_home(ControllerRegistry::instance().find<HomeController>())
{
    setContext(dialog);
}

void PhotogInfoCardController::onInit()
{
    loadMiniCode();
}

void PhotogInfoCardController::onReady()
{
    initSetting();
}

void PhotogInfoCardController::setShowContactNum(bool on)
{
    m_showContactNum = on;
    m_settingChanged = true;
    update();
}

void PhotogInfoCardController::setShowWxQrCode(bool on)
{
    m_showWxQrCode = on;
    m_settingChanged = true;
    update();
}

QCoro::Task<> PhotogInfoCardController::loadMiniCode()
{
    QPointer<PhotogInfoCardController> self(this);
    auto code = co_await PhotogService::getMiniCode();
    if (!self)
        co_return;
    m_miniCode = std::move(code);
    update();
}

void PhotogInfoCardController::initSetting()
{
    // Without a home controller or a photographer both switches start on; otherwise a stored value
    // above 0 counts as on.
    const bool hasPhotog = m_home && m_home->photog();
    m_showContactNum = hasPhotog ? m_home->photog()->showContactNum > 0 : true;
    m_showWxQrCode = hasPhotog ? m_home->photog()->showWxQrCode > 0 : true;
    m_coverFile.reset();
    // Dropping the key as well as the file means the next save() carries no background from an
    // earlier upload.
    m_infoCover.reset();
    m_settingChanged = false;
    update();
}

QCoro::Task<> PhotogInfoCardController::uploadCover(QString file)
{
    QPointer<PhotogInfoCardController> self(this);
    Shell::Loading loading = shell().showLoading(context());
    // Captures the bare this, so it may be called only after self has been checked following an
    // await.
    const auto fail = [this](const QString &why) {
        if (isMounted())
            shell().notify(context(), {.title = kUploadFailed, .content = why});
        update();
    };
    // Re-encoded bytes: the key ends in .jpg whatever the file's name.
    const PhotogUpload::Ticket ticket = co_await PhotogUpload::ticket(PhotogUpload::kCardPrefix, m_home, file, true);
    if (!self)
        co_return;
    if (!ticket.error.isEmpty()) {
        fail(ticket.error);
        co_return;
    }
    // Kept so that a failed upload shows the earlier picture again, which still matches the
    // untouched m_infoCover.
    const std::optional<QString> before = m_coverFile;
    m_coverFile = file;
    update();
    const PhotogUpload::Outcome sent = co_await PhotogUpload::upload(file, ticket.key, ticket.token, kCoverMaxPixels);
    if (!self)
        co_return;
    if (!sent.key) {
        m_coverFile = before;
        fail(sent.error);
        co_return;
    }
    // The key is set only once the upload has succeeded, so save() never sends one for a picture
    // still on its way.
    m_infoCover = sent.key;
    m_settingChanged = true;
    update();
}

QCoro::Task<bool> PhotogInfoCardController::save()
{
    QPointer<PhotogInfoCardController> self(this);
    // Copied into the coroutine because m_home goes with the controller; an accepted save can then
    // still reload the photographer after the dialog has closed.
    QPointer<HomeController> home = m_home;
    Shell::Loading loading = shell().showLoading(context());
    const bool accepted = co_await PhotogService::updateInfoSetting(m_showContactNum, m_showWxQrCode, m_infoCover);
    if (accepted && home)
        home->loadPhotog();
    if (!self)
        co_return accepted;
    // After a refusal settingChanged keeps its value, so the edits still count as unsaved.
    if (accepted) {
        m_settingChanged = false;
        update();
    } else if (isMounted()) {
        shell().notify(context(), {.title = kSaveFailed});
    }
    co_return accepted;
}
