/*
 * Reads reservations and sends the decision on one, a single request per call. A Reduce helper
 * turns the reply into the return type, and that choice sets what a caller learns of a failure:
 * getInfo gives an empty optional, while handle gives a Result. No state is kept between calls.
 */
#include "service/reservation_service.h"

QCoro::Task<qint64> ReservationService::getCount()
{
    const Query query{{QStringLiteral("status"), 0}};
    const QJsonObject reply = co_await getData(QStringLiteral("/reservation/count"), query);
    co_return Reduce::count(reply);
}

QCoro::Task<RecordList<Reservation>> ReservationService::getList(qint64 status, qint64 offset)
{
    // The page size is fixed here, so a caller moves through the list by offset alone.
    const Query query{
        {QStringLiteral("status"), status}, {QStringLiteral("offset"), offset}, {QStringLiteral("limit"), kPageSize}};
    const QJsonObject reply = co_await getData(QStringLiteral("/reservation/list"), query);
    co_return Reduce::list<Reservation>(reply);
}

QCoro::Task<std::optional<Reservation>> ReservationService::getInfo(qint64 id)
{
    const Query query{{QStringLiteral("id"), id}};
    const QJsonObject reply = co_await getData(QStringLiteral("/reservation/info"), query);
    co_return Reduce::record<Reservation>(reply);
}

QCoro::Task<Result<bool>> ReservationService::handle(qint64 id, qint64 status)
{
    const QJsonObject body{{QStringLiteral("id"), id}, {QStringLiteral("status"), status}};
    const QJsonObject reply = co_await postData(QStringLiteral("/reservation/handle"), body);
    co_return Reduce::envelope<bool>(reply);
}
