/*
 * Collects the fields of a profile update and uploads its two pictures ahead of it. Both pictures
 * go through upload(), which shows the chosen file first and records its key on success; save()
 * then sends whatever keys and texts are held. Fields that were never set stay empty optionals,
 * apart from the nickname, which is a plain string.
 */
#include "controller/photog/photog_info_controller.h"

#include "controller/controller_registry.h"
#include "controller/home_controller.h"
#include "controller/photog/photog_upload.h"
#include "service/photog_service.h"

#include <QFileInfo>

namespace {
const QString kUploadFailed = QStringLiteral("图片上传失败");
} // namespace

PhotogInfoController::PhotogInfoController(QObject *dialog)
    : m_home(ControllerRegistry::instance().find<HomeController>())
{
    setContext(dialog);
}

void PhotogInfoController::onInit()
{
    // Only the nickname and type are copied from the record; the other fields stay unset until
    // edited or uploaded.
    if (m_home && m_home->photog()) {
        m_nickname = m_home->photog()->nickname;
        m_type = m_home->photog()->type;
    }
}

QCoro::Task<> PhotogInfoController::pickAvatar(QString file)
{
    // The division drops the remainder: 1,023,999 bytes give 1023 and pass, 1,024,000 give 1024
    // and are refused.
    if (!avatarSizeAllowed(QFileInfo(file).size())) {
        if (isMounted())
            shell().notify(context(), {.title = kAvatarTooLarge});
        co_return;
    }
    co_await uploadAvatar(std::move(file));
}

QCoro::Task<> PhotogInfoController::uploadAvatar(QString file)
{
    co_await upload(std::move(file), true);
}

QCoro::Task<> PhotogInfoController::uploadQrCode(QString file)
{
    co_await upload(std::move(file), false);
}

QCoro::Task<> PhotogInfoController::upload(QString file, bool avatar)
{
    QPointer<PhotogInfoController> self(this);
    // A count rather than a flag, since an avatar and a QR upload can overlap and isUploading()
    // must hold until both end. While the controller lives, each exit below lowers it exactly
    // once, through fail() or at the end.
    ++m_uploads;
    Shell::Loading loading = shell().showLoading(context());
    // Lowers the count itself, so each call must be followed by a return. It uses the bare this
    // and needs self checked first.
    const auto fail = [this](const QString &why) {
        --m_uploads;
        if (isMounted())
            shell().notify(context(), {.title = kUploadFailed, .content = why});
        update();
    };
    const PhotogUpload::Ticket ticket = co_await PhotogUpload::ticket(
        avatar ? PhotogUpload::kAvatarPrefix : PhotogUpload::kWxQrPrefix, m_home, file, !avatar);
    if (!self)
        co_return;
    if (!ticket.error.isEmpty()) {
        fail(ticket.error);
        co_return;
    }
    // The chosen picture shows at once; a failed upload puts back the one
    // whose key the update would carry.
    std::optional<QString> &shown = avatar ? m_avatarFile : m_wxQrCodeFile;
    const std::optional<QString> before = shown;
    shown = file;
    update();
    // No pixel limit for the avatar sends the file unchanged, which is why its ticket above was
    // asked for with reencoded false; the two choices must agree or the key's extension would not
    // match the bytes.
    const PhotogUpload::Outcome sent = co_await PhotogUpload::upload(
        file, ticket.key, ticket.token, avatar ? std::nullopt : std::optional<qint64>(kQrMaxPixels));
    if (!self)
        co_return;
    if (!sent.key) {
        (avatar ? m_avatarFile : m_wxQrCodeFile) = before;
        fail(sent.error);
        co_return;
    }
    (avatar ? m_avatar : m_wxQrCode) = sent.key;
    --m_uploads;
    update();
}

QCoro::Task<bool> PhotogInfoController::save()
{
    // Filled before the await, so edits made while the request runs are not part of it.
    PhotogService::InfoUpdate body;
    body.nickname = m_nickname;
    body.avatar = m_avatar;
    body.city = m_city;
    body.type = m_type;
    body.intro = m_intro;
    body.contactNum = m_contactNum;
    body.wxQrCode = m_wxQrCode;
    // The reload goes on even if the dialog closes meanwhile.
    QPointer<HomeController> home = m_home;
    QPointer<PhotogInfoController> self(this);
    const bool accepted = co_await PhotogService::updateInfo(std::move(body));
    if (accepted && home)
        home->loadPhotog();
    // The shell and context are reached through this, hence the self check first; the result is
    // returned either way.
    if (!accepted && self && self->isMounted())
        shell().notify(context(), {.title = kSaveFailed});
    co_return accepted;
}
