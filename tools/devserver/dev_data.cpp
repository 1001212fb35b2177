#include "dev_data.h"

#include <QDateTime>

DevData &DevData::instance()
{
    static DevData data;
    return data;
}

qint64 DevData::nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

DevData::DevData()
{
    const qint64 now = nowMs();
    photog = QJsonObject{
        {QStringLiteral("id"), 10086},
        {QStringLiteral("mobileNum"), QStringLiteral("13800138000")},
        {QStringLiteral("avatar"), QStringLiteral("/img/image/avatar/10086-1-256x256-.jpg")},
        {QStringLiteral("nickname"), QStringLiteral("小青摄影")},
        {QStringLiteral("gender"), 1},
        {QStringLiteral("type"), 1},
        {QStringLiteral("province"), QStringLiteral("浙江省")},
        {QStringLiteral("city"), QStringLiteral("杭州市")},
        {QStringLiteral("years"), 6},
        {QStringLiteral("intro"), QStringLiteral("专注人像与婚礼摄影，用光影记录每一个温柔瞬间。")},
        {QStringLiteral("contactNum"), QStringLiteral("13800138000")},
        {QStringLiteral("showContactNum"), 1},
        {QStringLiteral("wxQrCode"), QStringLiteral("/img/image/wxqr/10086-1-430x430-.jpg")},
        {QStringLiteral("showWxQrCode"), 1},
        {QStringLiteral("infoCover"), QStringLiteral("/img/image/card/10086-1-1080x720-.jpg")},
        {QStringLiteral("platform"), QStringLiteral("windows")},
        {QStringLiteral("storage"), 20 * 1024 * 1024},
        {QStringLiteral("storageUsed"), 7 * 1024 * 1024 + 345678},
        {QStringLiteral("storageDefault"), 10 * 1024 * 1024},
        {QStringLiteral("feeRate"), 6},
        {QStringLiteral("lastUpdateTime"), QString::number(now - 3600 * 1000)},
        {QStringLiteral("createTime"), now - 400LL * 24 * 3600 * 1000},
        {QStringLiteral("wallet"),
         QJsonObject{{QStringLiteral("photogId"), 10086},
                     {QStringLiteral("account"), QStringLiteral("wx_qingyou")},
                     {QStringLiteral("name"), QStringLiteral("小青")},
                     {QStringLiteral("accountAlipay"), QJsonValue::Null},
                     {QStringLiteral("nameAlipay"), QJsonValue::Null},
                     {QStringLiteral("income"), 1288800},
                     {QStringLiteral("withdraw"), 800000},
                     {QStringLiteral("balance"), 488800},
                     {QStringLiteral("balanceFroze"), 0}}},
    };
}
