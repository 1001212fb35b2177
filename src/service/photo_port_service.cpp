/*
 * Lists, registers, searches, deletes and reorders the photos of a portfolio, one request per
 * call. The portfolio's id goes with each of them as "pid". The changing methods other than create
 * report only a bool, so a caller that shows the list has to update or read it again itself.
 */
#include "service/photo_port_service.h"

#include "service/item_photo_ids.h"

QCoro::Task<QList<PhotoPort>> PhotoPortService::getList(qint64 pid, qint64 offset)
{
    const Query query{
        {QStringLiteral("pid"), pid}, {QStringLiteral("offset"), offset}, {QStringLiteral("limit"), kPageSize}};
    const QJsonObject reply = co_await getData(QStringLiteral("/photo/port/list"), query);
    co_return Reduce::list<PhotoPort>(reply);
}

QCoro::Task<Result<PhotoPort>> PhotoPortService::create(qint64 pid, QString key, QString name, qint64 size,
                                                        QString exif)
{
    // exif is a QString and so becomes a JSON string, not a nested object: the text {"a":1} is
    // sent with its quotes escaped.
    const QJsonObject body{{QStringLiteral("pid"), pid},
                           {QStringLiteral("key"), key},
                           {QStringLiteral("name"), name},
                           {QStringLiteral("size"), size},
                           {QStringLiteral("exif"), exif}};
    const QJsonObject reply = co_await postData(QStringLiteral("/photo/port/create"), body);
    co_return Reduce::envelope<PhotoPort>(reply);
}

QCoro::Task<PhotoLookup<PhotoPort>> PhotoPortService::findByKeys(qint64 pid, QSet<QString> keys, qint64 offset)
{
    // The page size given here must be the "limit" the search relies on: findOnPage takes a page
    // shorter than it for the end of the list.
    return PhotoLookups::findOnPage<PhotoPort>(QStringLiteral("/photo/port/list"), pid, std::move(keys), offset,
                                               kPageSize);
}

QCoro::Task<bool> PhotoPortService::remove(qint64 pid, QList<qint64> ids)
{
    const QJsonObject body{{QStringLiteral("pid"), pid}, {QStringLiteral("ids"), joinPhotoIds(ids)}};
    const QJsonObject reply = co_await postData(QStringLiteral("/photo/port/remove"), body);
    co_return Reduce::success(reply);
}

QCoro::Task<bool> PhotoPortService::reorder(qint64 pid, qint64 oldId, qint64 newId)
{
    // Only two photo ids are sent, no positions and no full order; the resulting order is not
    // given back.
    const QJsonObject body{
        {QStringLiteral("pid"), pid}, {QStringLiteral("oldId"), oldId}, {QStringLiteral("newId"), newId}};
    const QJsonObject reply = co_await postData(QStringLiteral("/photo/port/reorder"), body);
    co_return Reduce::flag(reply);
}

QCoro::Task<bool> PhotoPortService::reorderByName(qint64 pid)
{
    const QJsonObject body{{QStringLiteral("pid"), pid}};
    const QJsonObject reply = co_await postData(QStringLiteral("/photo/port/reorder/name"), body);
    co_return Reduce::flag(reply);
}
