/*
 * Sends the package photo requests: a paged list, registration, search by key, removal and
 * reordering. Each call stands alone, with the package id as pid; queries and bodies are built
 * before the request is awaited, and Reduce turns the reply into the declared result.
 */
#include "service/photo_combo_service.h"

#include "service/item_photo_ids.h"

QCoro::Task<QList<PhotoCombo>> PhotoComboService::getList(qint64 pid, qint64 offset)
{
    const Query query{
        {QStringLiteral("pid"), pid}, {QStringLiteral("offset"), offset}, {QStringLiteral("limit"), kPageSize}};
    const QJsonObject reply = co_await getData(QStringLiteral("/photo/combo/list"), query);
    co_return Reduce::list<PhotoCombo>(reply);
}

// Parameters are taken by value, here and in the other coroutines, because the task may outlive
// the caller's own variables.
QCoro::Task<Result<PhotoCombo>> PhotoComboService::create(qint64 pid, QString key, QString name, qint64 size,
                                                          QString exif)
{
    const QJsonObject body{{QStringLiteral("pid"), pid},
                           {QStringLiteral("key"), key},
                           {QStringLiteral("name"), name},
                           {QStringLiteral("size"), size},
                           {QStringLiteral("exif"), exif}};
    const QJsonObject reply = co_await postData(QStringLiteral("/photo/combo/create"), body);
    co_return Reduce::envelope<PhotoCombo>(reply);
}

QCoro::Task<PhotoLookup<PhotoCombo>> PhotoComboService::findByKeys(qint64 pid, QSet<QString> keys, qint64 offset)
{
    // Searches the same list in the same page size as getList, so offsets agree: with pages of 50,
    // the third starts at 100.
    return PhotoLookups::findOnPage<PhotoCombo>(QStringLiteral("/photo/combo/list"), pid, std::move(keys), offset,
                                                kPageSize);
}

QCoro::Task<bool> PhotoComboService::remove(qint64 pid, QList<qint64> ids)
{
    // An empty list still sends the request, with an empty text for the ids.
    const QJsonObject body{{QStringLiteral("pid"), pid}, {QStringLiteral("ids"), joinPhotoIds(ids)}};
    const QJsonObject reply = co_await postData(QStringLiteral("/photo/combo/remove"), body);
    co_return Reduce::success(reply);
}

QCoro::Task<bool> PhotoComboService::reorder(qint64 pid, qint64 oldId, qint64 newId)
{
    // Only the two ids are sent; the new order itself is not returned, just a bool.
    const QJsonObject body{
        {QStringLiteral("pid"), pid}, {QStringLiteral("oldId"), oldId}, {QStringLiteral("newId"), newId}};
    const QJsonObject reply = co_await postData(QStringLiteral("/photo/combo/reorder"), body);
    co_return Reduce::flag(reply);
}
