/*
 * Plays the storage pack shop and its payments, and serves the visitor log. A purchase or renewal
 * first hands out a pay code, which is remembered with its kind and id but changes no pack.
 * Posting that code to "/dev/pay" calls DevBusiness::pay, which adds or extends the pack,
 * recomputes the account's quota and queues notices. A code is used up by a successful payment.
 */
#include "dev_data.h"
#include "dev_data_business.h"
#include "dev_server.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QSet>

namespace {

// The LL suffix keeps the arithmetic in 64 bits; a year, 365 times this value, is 31,536,000,000
// ms and would not fit in 32.
constexpr qint64 kDayMs = 24LL * 3600 * 1000;

DevBusiness &data()
{
    return DevBusiness::instance();
}

// What the buying dialog draws as a QR code; remembered, so that
// "/dev/pay" can play the payment out.
QString payCode(const QString &kind, qint64 id)
{
    // Counts up for the life of the process, so two codes for the same pack within one millisecond
    // still get different seeds.
    static int serial = 0;
    const QByteArray seed =
        QStringLiteral("%1-%2-%3-%4").arg(kind).arg(id).arg(QDateTime::currentMSecsSinceEpoch()).arg(++serial).toUtf8();
    const QString code = QStringLiteral("weixin://wxpay/bizpayurl?pr=") +
                         QString::fromLatin1(QCryptographicHash::hash(seed, QCryptographicHash::Md5).toHex().left(12));
    // The kind decides which list the id belongs to when the code is paid: "buy" means
    // storagePacks, and otherwise it is an id in myPacks.
    data().payCodes.insert(code, {kind, id});
    data().lastPayCode = code;
    return code;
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
    // Checks the id against the packs on sale, while the renewal route below checks against the
    // packs already held. Neither route changes a pack.
    server.route("POST", QStringLiteral("/storage/pay"), [](const DevRequest &r) {
        const qint64 id = DevJson::toInt(r.body().value(QStringLiteral("storageId")));
        if (DevJson::indexOf(data().storagePacks, id) < 0)
            return devFail(QStringLiteral("0004"), QStringLiteral("容量包不存在"));
        return devOk(payCode(QStringLiteral("buy"), id));
    });
    server.route("POST", QStringLiteral("/storage/renewal/pay"), [](const DevRequest &r) {
        const qint64 id = DevJson::toInt(r.body().value(QStringLiteral("myPackId")));
        if (DevJson::indexOf(data().myPacks, id) < 0)
            return devFail(QStringLiteral("0004"), QStringLiteral("容量包不存在"));
        return devOk(payCode(QStringLiteral("renew"), id));
    });
    server.route("POST", QStringLiteral("/storage/my/remove"), [](const DevRequest &r) {
        const int i = DevJson::indexOf(data().myPacks, DevJson::toInt(r.body().value(QStringLiteral("myPackId"))));
        if (i < 0)
            return devOk(false);
        // Only an expired pack may go.
        const qint64 end = DevJson::toInt(data().myPacks[i].toObject().value(QStringLiteral("endTime")));
        // A pack ending exactly now may go. This matches the quota sum in pay(), which also counts
        // a pack as valid only while its end lies after now.
        if (end > QDateTime::currentMSecsSinceEpoch())
            return devFail(QStringLiteral("0006"), QStringLiteral("容量包尚未过期"));
        data().myPacks.removeAt(i);
        return devOk(true);
    });

    // For trying a payment by hand or from a test: {"code": a pay code}, or an
    // empty body for the last code handed out. The pack is bought or renewed,
    // and the next poll brings (3, 3) and (5, 5). With "late": true only the
    // notices go out; the pack follows at the next "/dev/pay" of that code, as
    // when the service tells of a payment before its records show it.
    server.openRoute("POST", QStringLiteral("/dev/pay"), [](const DevRequest &r) {
        // Codes whose early notice has gone out but whose pack has not followed yet. It outlives
        // the request, which is how the second call knows to finish the payment.
        static QSet<QString> late;
        const QString code = r.body().value(QStringLiteral("code")).toString(data().lastPayCode);
        // Paid codes are removed from payCodes, so posting the same code again after a successful
        // payment ends here.
        if (!data().payCodes.contains(code))
            return devFail(QStringLiteral("0004"), QStringLiteral("没有这个支付码"));
        // A repeated call with "late" still set falls through to the payment, because the code is
        // already in the set. The early notice carries "0" in place of a pack id, as no pack has
        // been added or extended yet.
        if (r.body().value(QStringLiteral("late")).toBool() && !late.contains(code)) {
            late.insert(code);
            DevData::instance().queueNotice(3, 3, QStringLiteral("0"), QStringLiteral("容量包支付成功"));
            return devOk(true);
        }
        late.remove(code);
        // Can still fail for a known code, for instance when the pack to be renewed was removed
        // after the code was handed out.
        if (!data().pay(code))
            return devFail(QStringLiteral("0004"), QStringLiteral("没有这个支付码"));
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
        // Filters before slicing, so offset and limit count the visits of this user and not of the
        // whole log.
        for (const QJsonValue &v : data().footprints) {
            if (v.toObject().value(QStringLiteral("user")).toObject().value(QStringLiteral("id")).toInteger() == uid)
                visits.append(v);
        }
        return devOk(
            DevJson::slice(visits, r.queryInt(QStringLiteral("offset")), r.queryInt(QStringLiteral("limit"), 20)));
    });
}

// Carries out the payment behind a code. It returns false, with the code kept and nothing changed,
// if the code is unknown or its pack can no longer be found.
bool DevBusiness::pay(const QString &code)
{
    const auto it = payCodes.constFind(code);
    if (it == payCodes.cend())
        return false;
    // Copies the kind and id out of the hash, so they do not depend on the entry that is removed
    // further down.
    const auto [kind, id] = *it;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // A renewal keeps the id of the held pack; a purchase replaces this with a fresh id, since the
    // same pack on sale can be bought more than once.
    qint64 heldId = id;
    if (kind == QStringLiteral("buy")) {
        const int p = DevJson::indexOf(storagePacks, id);
        if (p < 0)
            return false;
        heldId = nextId();
        // Newest first. The whole pack description is copied in, so the quota sum can read its
        // size from the held pack alone.
        myPacks.prepend(QJsonObject{{QStringLiteral("id"), heldId},
                                    {QStringLiteral("startTime"), QString::number(now)},
                                    {QStringLiteral("endTime"), QString::number(now + 365 * kDayMs)},
                                    {QStringLiteral("pack"), storagePacks[p]}});
    } else {
        const int h = DevJson::indexOf(myPacks, id);
        if (h < 0)
            return false;
        QJsonObject held = myPacks[h].toObject();
        const qint64 end = DevJson::toInt(held.value(QStringLiteral("endTime")));
        // Remaining time is not lost: with 10 days left the pack ends 375 days from now. One that
        // expired 10 days ago counts from now and ends in 365 days.
        held.insert(QStringLiteral("endTime"), QString::number(std::max(end, now) + 365 * kDayMs));
        myPacks.replace(h, held);
    }
    payCodes.remove(code);

    // The quota: the account's own plus every pack still valid.
    QJsonObject &photog = DevData::instance().photog;
    // Summed from scratch instead of adding to the old figure, so expired packs drop out and a
    // renewal is not counted twice. Pack sizes are multiplied up from MiB to bytes: a size of 100
    // adds 104,857,600.
    qint64 storage = photog.value(QStringLiteral("storageDefault")).toInteger();
    for (const QJsonValue &v : std::as_const(myPacks)) {
        const QJsonObject held = v.toObject();
        if (DevJson::toInt(held.value(QStringLiteral("endTime"))) > now)
            storage += held.value(QStringLiteral("pack")).toObject().value(QStringLiteral("storage")).toInteger() *
                       1024 * 1024;
    }
    photog.insert(QStringLiteral("storage"), storage);
    // Queued after the packs and the quota are updated, so a client that reacts to a notice by
    // reading them again finds the new values.
    DevData::instance().queueNotice(3, 3, QString::number(heldId), QStringLiteral("容量包支付成功"));
    DevData::instance().queueNotice(5, 5, QString::number(heldId), QStringLiteral("存储空间已更新"));
    return true;
}
