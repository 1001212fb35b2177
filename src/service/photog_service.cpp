/*
 * Reads and changes the signed-in photographer's account. No method takes an id of the
 * photographer, so whom a request concerns is not decided here. The profile and the card switches
 * are saved by two methods that share one address and differ in the keys they send. The code
 * pictures and the Alipay binding have requests of their own.
 */
#include "service/photog_service.h"

#include "service/request_params.h"

using namespace RequestParams;

// Maps are built before each co_await (g++ 12, see photo_draft_service.cpp).

QCoro::Task<std::optional<Photog>> PhotogService::getInfo()
{
    co_return Reduce::record<Photog>(co_await getData(QStringLiteral("/photog/info")));
}

QCoro::Task<bool> PhotogService::updateInfo(InfoUpdate update)
{
    // The nickname is in the body even when another field is the one that changed, so the caller
    // must fill it with the current one. A change of the city alone sends "nickname" and "city".
    QJsonObject body{{QStringLiteral("nickname"), update.nickname}};
    putIfGiven(body, QStringLiteral("avatar"), update.avatar);
    putIfGiven(body, QStringLiteral("city"), update.city);
    putIfGiven(body, QStringLiteral("type"), update.type);
    putIfGiven(body, QStringLiteral("intro"), update.intro);
    putIfGiven(body, QStringLiteral("contactNum"), update.contactNum);
    putIfGiven(body, QStringLiteral("wxQrCode"), update.wxQrCode);
    co_return Reduce::flag(co_await postData(QStringLiteral("/photog/info/update"), body));
}

QCoro::Task<bool> PhotogService::updateInfoSetting(bool showContactNum, bool showWxQrCode,
                                                   std::optional<QString> infoCover)
{
    // Goes to the same address as updateInfo but without a nickname. Both switches are sent each
    // time, so the caller has to pass the present value of the one it does not change.
    QJsonObject body{{QStringLiteral("showContactNum"), switchValue(showContactNum)},
                     {QStringLiteral("showWxQrCode"), switchValue(showWxQrCode)}};
    putIfGiven(body, QStringLiteral("infoCover"), infoCover);
    co_return Reduce::flag(co_await postData(QStringLiteral("/photog/info/update"), body));
}

QCoro::Task<std::optional<QString>> PhotogService::getMiniCode()
{
    const QJsonObject body{{QStringLiteral("width"), kMiniCodeWidth}};
    co_return Reduce::data<QString>(co_await postData(QStringLiteral("/photog/mini/code"), body));
}

QCoro::Task<std::optional<QString>> PhotogService::getCodeToBind()
{
    co_return Reduce::record<QString>(co_await getData(QStringLiteral("/photog/account/bind/code")));
}

QCoro::Task<bool> PhotogService::bindAlipayCount(QString account, QString name)
{
    const QJsonObject body{{QStringLiteral("account"), account}, {QStringLiteral("name"), name}};
    co_return Reduce::flag(co_await postData(QStringLiteral("/photog/account/bind/alipay"), body));
}
