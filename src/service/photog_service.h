#pragma once

#include "model/photog.h"
#include "service/base_service.h"

#include <QString>

#include <optional>

// The signed-in photographer's own account: profile, business-card switches,
// the mini-program code and the payout accounts.
class PhotogService final : public BaseService
{
public:
    static constexpr int kMiniCodeWidth = 375;

    // A profile change: the nickname always, the rest only when given.
    struct InfoUpdate
    {
        QString nickname;
        std::optional<QString> avatar; // object key of a newly uploaded avatar
        std::optional<QString> city;
        std::optional<qint64> type; // kind of business, as Photog::type
        std::optional<QString> intro;
        std::optional<QString> contactNum;
        std::optional<QString> wxQrCode; // object key of a newly uploaded QR picture
    };

    static QCoro::Task<std::optional<Photog>> getInfo();
    static QCoro::Task<bool> updateInfo(InfoUpdate update);
    // `infoCover`: object key of a newly uploaded card background, when there is one.
    static QCoro::Task<bool> updateInfoSetting(bool showContactNum, bool showWxQrCode,
                                               std::optional<QString> infoCover = std::nullopt);
    // A data address of the code picture of the photographer's mini-program page.
    static QCoro::Task<std::optional<QString>> getMiniCode();
    // A data address of the code picture that binds a WeChat payout account.
    static QCoro::Task<std::optional<QString>> getCodeToBind();
    static QCoro::Task<bool> bindAlipayCount(QString account, QString name);
};
