/*
 * Fetches and switches the account binding for two dialogs. The coroutines that await
 * PhotogMpService go on only if the controller still exists and its view is still shown, then
 * store the reply and call update(). Switching never edits m_mp itself but leaves that to loadMp.
 */
#include "controller/home/msg_setting_controller.h"

#include "controller/controller_registry.h"
#include "controller/home_controller.h"
#include "service/photog_mp_service.h"

#include <QPointer>

MsgSettingController::MsgSettingController(QObject *view)
    : Controller(view)
{
    setContext(view);
}

QCoro::Task<> MsgSettingController::loadMp()
{
    // The controller may be deleted during the await; this pointer lives in the coroutine and
    // turns null then.
    QPointer<MsgSettingController> self(this);
    std::optional<PhotogMp> mp = co_await PhotogMpService::getInfo();
    if (!self || !self->isMounted())
        co_return;
    m_mp = std::move(mp);
    update();
}

QCoro::Task<> MsgSettingController::openMsg()
{
    co_await switchMsg(true);
}

QCoro::Task<> MsgSettingController::closeMsg()
{
    co_await switchMsg(false);
}

QCoro::Task<> MsgSettingController::switchMsg(bool on)
{
    QPointer<MsgSettingController> self(this);
    const bool ok = on ? co_await PhotogMpService::openMsg() : co_await PhotogMpService::closeMsg();
    if (!ok || !self || !self->isMounted())
        co_return;
    // Not awaited, so the notice may appear before the switch flips.
    loadMp();
    shell().notify(context(), {.title = on ? QStringLiteral("已开启") : QStringLiteral("已关闭"),
                               .severity = Shell::Severity::Success});
}

// Without a registered home controller this does nothing.
void MsgSettingController::reloadHomeMp()
{
    if (auto *home = ControllerRegistry::instance().find<HomeController>())
        home->loadMp();
}

MpQrCodeController::MpQrCodeController(QObject *view)
    : Controller(view)
{
    setContext(view);
}

QCoro::Task<> MpQrCodeController::loadUrl()
{
    QPointer<MpQrCodeController> self(this);
    std::optional<QString> url = co_await PhotogMpService::getQrCode();
    if (!self || !self->isMounted())
        co_return; // closed meanwhile
    m_url = std::move(url);
    update();
}
