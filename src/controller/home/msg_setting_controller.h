#pragma once

#include "controller/controller.h"
#include "model/photog_mp.h"

#include <QCoroTask>
#include <QString>

#include <optional>

// The message-settings dialog's state: the official account binding as the
// service last said, and the switching of its reminders. The switch shows
// `mp` only, so it flips when a reload says so, never on the click alone.
// Owned by the dialog, whose view is its context.
class MsgSettingController final : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MsgSettingController)
public:
    explicit MsgSettingController(QObject *view);

    [[nodiscard]] const std::optional<PhotogMp> &mp() const { return m_mp; }
    // Message push counts as on only with a binding whose msgOpen is 1.
    [[nodiscard]] bool isMsgOpen() const { return m_mp && m_mp->isMsgOpen(); }

    // "/mp/info" into `mp` (absent on failure).
    QCoro::Task<> loadMp();
    // On or off; a yes reloads `mp` and says "已开启" or "已关闭", a no shows nothing.
    QCoro::Task<> openMsg();
    QCoro::Task<> closeMsg();
    // Lets the home controller's binding (the reminder strips elsewhere) follow.
    static void reloadHomeMp();

private:
    QCoro::Task<> switchMsg(bool on);

    std::optional<PhotogMp> m_mp;
};

// The binding QR code's state: the address to encode, once loaded. Owned by
// its dialog.
class MpQrCodeController final : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MpQrCodeController)
public:
    explicit MpQrCodeController(QObject *view);

    [[nodiscard]] const std::optional<QString> &url() const { return m_url; }
    // "/mp/qr/bind" into `url` (absent on failure).
    QCoro::Task<> loadUrl();

private:
    std::optional<QString> m_url;
};
