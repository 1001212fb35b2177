#include "dev_data_business.h"
#include "dev_server.h"

#include <QCryptographicHash>
#include <QDateTime>

namespace {

DevBusiness &data()
{
    return DevBusiness::instance();
}

// What the buying dialog draws as a QR code.
QString payCode(const QString &what)
{
    const QByteArray seed = (what + QString::number(QDateTime::currentMSecsSinceEpoch())).toUtf8();
    return QStringLiteral("weixin://wxpay/bizpayurl?pr=") +
           QString::fromLatin1(QCryptographicHash::hash(seed, QCryptographicHash::Md5).toHex().left(12));
}

} // namespace

DEV_ROUTES(storage)
{
    server.route("GET", QStringLiteral("/storage/list"), [](const DevRequest &) { return devOk(data().storagePacks); });
    server.route("GET", QStringLiteral("/storage/list/my"), [](const DevRequest &r) {
        return devOk(DevJson::slice(data().myPacks, r.queryInt(QStringLiteral("offset")),
                                    r.queryInt(QStringLiteral("limit"), 100)));
    });
    server.route("GET", QStringLiteral("/storage/info/my"), [](const DevRequest &r) {
        const int i = DevJson::indexOf(data().myPacks, r.queryInt(QStringLiteral("myPackId")));
        return i < 0 ? devFail(QStringLiteral("0004"), QStringLiteral("容量包不存在")) : devOk(data().myPacks[i]);
    });
    server.route("POST", QStringLiteral("/storage/pay"), [](const DevRequest &r) {
        const qint64 id = DevJson::toInt(r.body().value(QStringLiteral("storageId")));
        if (DevJson::indexOf(data().storagePacks, id) < 0)
            return devFail(QStringLiteral("0004"), QStringLiteral("容量包不存在"));
        return devOk(payCode(QStringLiteral("buy-%1").arg(id)));
    });
    server.route("POST", QStringLiteral("/storage/renewal/pay"), [](const DevRequest &r) {
        const qint64 id = DevJson::toInt(r.body().value(QStringLiteral("myPackId")));
        if (DevJson::indexOf(data().myPacks, id) < 0)
            return devFail(QStringLiteral("0004"), QStringLiteral("容量包不存在"));
        return devOk(payCode(QStringLiteral("renew-%1").arg(id)));
    });
    server.route("POST", QStringLiteral("/storage/my/remove"), [](const DevRequest &r) {
        const int i = DevJson::indexOf(data().myPacks, DevJson::toInt(r.body().value(QStringLiteral("myPackId"))));
        if (i < 0)
            return devOk(false);
        data().myPacks.removeAt(i);
        return devOk(true);
    });

    // The showcase's visitor log, the newest first.
    server.route("GET", QStringLiteral("/footprint/list"), [](const DevRequest &r) {
        return devOk(DevJson::slice(data().footprints, r.queryInt(QStringLiteral("offset")),
                                    r.queryInt(QStringLiteral("limit"), 20)));
    });
    server.route("GET", QStringLiteral("/footprint/list/user"), [](const DevRequest &r) {
        const qint64 uid = r.queryInt(QStringLiteral("uid"));
        QJsonArray visits;
        for (const QJsonValue &v : data().footprints) {
            if (v.toObject().value(QStringLiteral("user")).toObject().value(QStringLiteral("id")).toInteger() == uid)
                visits.append(v);
        }
        return devOk(
            DevJson::slice(visits, r.queryInt(QStringLiteral("offset")), r.queryInt(QStringLiteral("limit"), 20)));
    });
}
