/*
 * Fetches footprints one page at a time, either without naming a user or for a given uid, and
 * keeps no position between calls.
 */
#include "service/user_footprint_service.h"

QCoro::Task<QList<UserFootprint>> UserFootprintService::getList(qint64 offset)
{
    // The offset goes out unchecked and as given, so the caller must advance it.
    const Query query{{QStringLiteral("offset"), offset}, {QStringLiteral("limit"), kPageSize}};
    const QJsonObject reply = co_await getData(QStringLiteral("/footprint/list"), query);
    co_return Reduce::list<UserFootprint>(reply);
}

QCoro::Task<QList<UserFootprint>> UserFootprintService::getListByUser(qint64 uid, qint64 offset)
{
    const Query query{
        {QStringLiteral("uid"), uid}, {QStringLiteral("offset"), offset}, {QStringLiteral("limit"), kPageSize}};
    const QJsonObject reply = co_await getData(QStringLiteral("/footprint/list/user"), query);
    co_return Reduce::list<UserFootprint>(reply);
}
