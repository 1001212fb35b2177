#pragma once

#include "model/photog_mp.h"
#include "service/base_service.h"

#include <QString>

#include <optional>

// The photographer's message reminders through the WeChat official account.
class PhotogMpService final : public BaseService
{
public:
    static QCoro::Task<std::optional<PhotogMp>> getInfo();
    static QCoro::Task<bool> openMsg();
    static QCoro::Task<bool> closeMsg();
    // The text drawn as the QR code that binds the official account.
    static QCoro::Task<std::optional<QString>> getQrCode();
};
