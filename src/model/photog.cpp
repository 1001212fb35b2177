/*
 * Reads the photographer and the nested wallet from JSON and writes them back under the same keys.
 * Each fromJson runs its reads on one JsonReader, which remembers a failure, and finish then gives
 * either the whole record or nothing. A wallet that does not decode therefore fails the
 * photographer too. toJson writes absent optional fields as null, which fromJson reads as absent
 * again.
 */
#include "model/photog.h"

#include "model/json_reader.h"

std::optional<Wallet> Wallet::fromJson(const QJsonObject &json)
{
    JsonReader r(json);
    Wallet w;
    w.photogId = r.reqInt(QStringLiteral("photogId"));
    // The account texts may be missing or null; hasWxAccount and hasAliAccount treat an empty text
    // the same as none.
    w.account = r.optText(QStringLiteral("account"));
    w.name = r.optText(QStringLiteral("name"));
    w.accountAlipay = r.optText(QStringLiteral("accountAlipay"));
    w.nameAlipay = r.optText(QStringLiteral("nameAlipay"));
    // Amounts must be whole numbers in fen: 12.50 yuan is 1250, while a fraction such as 12.5
    // fails the wallet.
    w.income = r.reqInt(QStringLiteral("income"));
    w.withdraw = r.reqInt(QStringLiteral("withdraw"));
    w.balance = r.reqInt(QStringLiteral("balance"));
    w.balanceFroze = r.reqInt(QStringLiteral("balanceFroze"));
    return r.finish(std::move(w));
}

QJsonObject Wallet::toJson() const
{
    return {
        {QStringLiteral("photogId"), photogId},
        {QStringLiteral("account"), jsonOrNull(account)},
        {QStringLiteral("name"), jsonOrNull(name)},
        {QStringLiteral("accountAlipay"), jsonOrNull(accountAlipay)},
        {QStringLiteral("nameAlipay"), jsonOrNull(nameAlipay)},
        {QStringLiteral("income"), income},
        {QStringLiteral("withdraw"), withdraw},
        {QStringLiteral("balance"), balance},
        {QStringLiteral("balanceFroze"), balanceFroze},
    };
}

std::optional<Photog> Photog::fromJson(const QJsonObject &json)
{
    JsonReader r(json);
    Photog p;
    p.id = r.reqInt(QStringLiteral("id"));
    p.sessionToken = r.optText(QStringLiteral("sessionToken"));
    p.mobileNum = r.reqText(QStringLiteral("mobileNum"));
    p.avatar = r.reqText(QStringLiteral("avatar"));
    p.nickname = r.reqText(QStringLiteral("nickname"));
    p.gender = r.optInt(QStringLiteral("gender"));
    p.type = r.optInt(QStringLiteral("type"));
    p.province = r.optText(QStringLiteral("province"));
    p.city = r.optText(QStringLiteral("city"));
    p.years = r.optInt(QStringLiteral("years"));
    p.intro = r.optText(QStringLiteral("intro"));
    p.contactNum = r.optText(QStringLiteral("contactNum"));
    // Counts as 1 when the key is absent or null, like the member's default; a value of another
    // type still fails the record.
    p.showContactNum = r.intOr(QStringLiteral("showContactNum"), 1);
    p.wxQrCode = r.optText(QStringLiteral("wxQrCode"));
    p.showWxQrCode = r.intOr(QStringLiteral("showWxQrCode"), 1);
    p.infoCover = r.reqText(QStringLiteral("infoCover"));
    p.platform = r.reqText(QStringLiteral("platform"));
    p.storage = r.reqInt(QStringLiteral("storage"));
    p.storageUsed = r.reqInt(QStringLiteral("storageUsed"));
    // The times may come as a number or as decimal text, so 1700000000000 and "1700000000000" read
    // the same; a missing or null one fails the record.
    p.lastUpdateTime = r.reqIntOrText(QStringLiteral("lastUpdateTime"));
    p.createTime = r.reqIntOrText(QStringLiteral("createTime"));
    // Gives a default Wallet when the wallet is bad or an earlier read has failed. That
    // placeholder does not get out, because finish then returns nothing.
    p.wallet = r.reqRecord<Wallet>(QStringLiteral("wallet"));
    // An absent quota or fee reads as 0 instead of failing. With feeRate in tenths of a percent, 6
    // means 0.6%.
    p.storageDefault = r.intOr(QStringLiteral("storageDefault"), 0);
    p.feeRate = r.intOr(QStringLiteral("feeRate"), 0);
    return r.finish(std::move(p));
}

QJsonObject Photog::toJson() const
{
    // Times go out as numbers even when they arrived as text; fromJson accepts both forms.
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("sessionToken"), jsonOrNull(sessionToken)},
        {QStringLiteral("mobileNum"), mobileNum},
        {QStringLiteral("avatar"), avatar},
        {QStringLiteral("nickname"), nickname},
        {QStringLiteral("gender"), jsonOrNull(gender)},
        {QStringLiteral("type"), jsonOrNull(type)},
        {QStringLiteral("province"), jsonOrNull(province)},
        {QStringLiteral("city"), jsonOrNull(city)},
        {QStringLiteral("years"), jsonOrNull(years)},
        {QStringLiteral("intro"), jsonOrNull(intro)},
        {QStringLiteral("contactNum"), jsonOrNull(contactNum)},
        {QStringLiteral("showContactNum"), showContactNum},
        {QStringLiteral("wxQrCode"), jsonOrNull(wxQrCode)},
        {QStringLiteral("showWxQrCode"), showWxQrCode},
        {QStringLiteral("infoCover"), infoCover},
        {QStringLiteral("platform"), platform},
        {QStringLiteral("storage"), storage},
        {QStringLiteral("storageUsed"), storageUsed},
        {QStringLiteral("lastUpdateTime"), lastUpdateTime},
        {QStringLiteral("createTime"), createTime},
        {QStringLiteral("wallet"), wallet.toJson()},
        {QStringLiteral("storageDefault"), storageDefault},
        {QStringLiteral("feeRate"), feeRate},
    };
}
