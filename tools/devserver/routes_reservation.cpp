/*
 * Serves the reservation endpoints from the list in DevBusiness: counting and listing by status,
 * details, and accepting or refusing a request. A reservation waits at status 0 and is moved once,
 * to 1 or 2. Two development routes fill the store by hand, one with a single booking plus its
 * notice and one with a whole month in bulk. Notices are queued in DevData, the other store.
 */
#include "dev_data.h"
#include "dev_data_business.h"
#include "dev_server.h"

#include <algorithm>

namespace {

DevBusiness &data()
{
    return DevBusiness::instance();
}

} // namespace

DEV_ROUTES(reservation)
{
    server.route("GET", QStringLiteral("/reservation/count"), [](const DevRequest &r) {
        const qint64 status = r.queryInt(QStringLiteral("status"));
        qint64 n = 0;
        for (const QJsonValue &v : data().reservations)
            n += v.toObject().value(QStringLiteral("status")).toInteger() == status;
        return devOk(n);
    });
    server.route("GET", QStringLiteral("/reservation/list"), [](const DevRequest &r) {
        const qint64 status = r.queryInt(QStringLiteral("status"));
        QList<QJsonObject> found;
        for (const QJsonValue &v : data().reservations) {
            if (v.toObject().value(QStringLiteral("status")).toInteger() == status)
                found.append(v.toObject());
        }
        // The newest first.
        std::stable_sort(found.begin(), found.end(), [](const QJsonObject &a, const QJsonObject &b) {
            return DevJson::toInt(a.value(QStringLiteral("createTime"))) >
                   DevJson::toInt(b.value(QStringLiteral("createTime")));
        });
        QJsonArray list;
        for (const QJsonObject &o : found)
            list.append(o);
        // The page is cut after sorting; slicing first would order each page only within itself.
        return devOk(
            DevJson::slice(list, r.queryInt(QStringLiteral("offset")), r.queryInt(QStringLiteral("limit"), 20)));
    });
    server.route("GET", QStringLiteral("/reservation/info"), [](const DevRequest &r) {
        const int i = DevJson::indexOf(data().reservations, r.queryInt(QStringLiteral("id")));
        return i < 0 ? devFail(QStringLiteral("0004"), QStringLiteral("预约不存在")) : devOk(data().reservations[i]);
    });
    // For trying the schedule by hand: a client books now, and the poll brings
    // the notice (type 6, action 6) that makes the pending count reload.
    server.openRoute("POST", QStringLiteral("/dev/reservation/new"), [](const DevRequest &) {
        const QJsonObject r = data().addReservation();
        // The notice carries the id of the new reservation as text, so the booking has to be added
        // first.
        DevData::instance().queueNotice(6, 6, QString::number(r.value(QStringLiteral("id")).toInteger()),
                                        QStringLiteral("您有新的预约"));
        return devOk(r);
    });
    // A busy month: {"plans": 300, "reservations": 2000, "handled": 100, "month": "2024-05"}
    // ("reservations" waiting, "handled" accepted or refused; this month without "month").
    server.openRoute("POST", QStringLiteral("/dev/schedule/bulk"), [](const DevRequest &r) {
        const QJsonObject body = r.body();
        QDate month = QDate::fromString(body.value(QStringLiteral("month")).toString(), QStringLiteral("yyyy-MM"));
        // A missing or malformed month parses to an invalid date and falls back to the current
        // one.
        if (!month.isValid())
            month = QDate::currentDate();
        const auto count = [&body](const char *key, qint64 most) {
            // Negative counts become 0 and large ones stop at the limit, so 6000 plans become
            // 5000. The clamp runs in 64 bits, before the narrowing to int.
            return int(std::clamp<qint64>(DevJson::toInt(body.value(QLatin1String(key))), 0, most));
        };
        data().addBulk(month, count("plans", 5000), count("reservations", 20000), count("handled", 20000));
        return devOk(true);
    });
    server.route("POST", QStringLiteral("/reservation/handle"), [](const DevRequest &r) {
        const QJsonObject body = r.body();
        const qint64 status = DevJson::toInt(body.value(QStringLiteral("status")));
        const int i = DevJson::indexOf(data().reservations, DevJson::toInt(body.value(QStringLiteral("id"))));
        if (i < 0)
            return devFail(QStringLiteral("0004"), QStringLiteral("预约不存在"));
        // Status 0 is refused too, so a request cannot put a reservation back to waiting.
        if (status != 1 && status != 2)
            return devFail(QStringLiteral("0002"), QStringLiteral("状态不正确"));
        QJsonObject reservation = data().reservations[i].toObject();
        // The first decision stands: a second request for the same reservation gets an error and
        // changes nothing.
        if (reservation.value(QStringLiteral("status")).toInteger() != 0)
            return devFail(QStringLiteral("0005"), QStringLiteral("该预约已处理"));
        reservation.insert(QStringLiteral("status"), status);
        // The object above is a copy, so the new status is lost unless it is stored back at the
        // same index.
        data().reservations[i] = reservation;
        return devOk(true);
    });
}
