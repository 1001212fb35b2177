/*
 * Each call makes one request through the inherited getData or postData, waits for the JSON reply
 * and lets a Reduce function shape it into the result. Lists and details go through getData, pay
 * codes and removal through postData. No state is kept between calls, so a list fetched before a
 * removal stays as it was until fetched again.
 */
#include "service/storage_pack_service.h"

QCoro::Task<QList<StoragePack>> StoragePackService::getList()
{
    const QJsonObject reply = co_await getData(QStringLiteral("/storage/list"));
    co_return Reduce::list<StoragePack>(reply);
}

QCoro::Task<std::optional<RecordList<StoragePack>>> StoragePackService::readList()
{
    // Same request as getList(); only the reduction differs, and its optional lets a caller see a
    // failure.
    const QJsonObject reply = co_await getData(QStringLiteral("/storage/list"));
    co_return Reduce::page<StoragePack>(reply);
}

QCoro::Task<RecordList<MyStoragePack>> StoragePackService::getMyList()
{
    co_return (co_await readMyList()).value_or(RecordList<MyStoragePack>{});
}

QCoro::Task<std::optional<RecordList<MyStoragePack>>> StoragePackService::readMyList()
{
    // One request from offset 0 with no follow-up: with 101 packs held, the last is never asked
    // for.
    const Query query{{QStringLiteral("offset"), 0}, {QStringLiteral("limit"), kMyPackLimit}};
    const QJsonObject reply = co_await getData(QStringLiteral("/storage/list/my"), query);
    co_return Reduce::data<RecordList<MyStoragePack>>(reply);
}

QCoro::Task<std::optional<MyStoragePack>> StoragePackService::getInfo(qint64 myPackId)
{
    const Query query{{QStringLiteral("myPackId"), myPackId}};
    const QJsonObject reply = co_await getData(QStringLiteral("/storage/info/my"), query);
    co_return Reduce::data<MyStoragePack>(reply);
}

// Buying goes by storageId, renewal and removal by myPackId; both are qint64, so the compiler will
// not catch a swap.
QCoro::Task<std::optional<QString>> StoragePackService::getPayCode(qint64 storageId)
{
    const QJsonObject body{{QStringLiteral("storageId"), storageId}};
    const QJsonObject reply = co_await postData(QStringLiteral("/storage/pay"), body);
    co_return Reduce::record<QString>(reply);
}

QCoro::Task<std::optional<QString>> StoragePackService::getRenewalPayCode(qint64 myPackId)
{
    const QJsonObject body{{QStringLiteral("myPackId"), myPackId}};
    const QJsonObject reply = co_await postData(QStringLiteral("/storage/renewal/pay"), body);
    co_return Reduce::record<QString>(reply);
}

QCoro::Task<bool> StoragePackService::remove(qint64 myPackId)
{
    const QJsonObject body{{QStringLiteral("myPackId"), myPackId}};
    const QJsonObject reply = co_await postData(QStringLiteral("/storage/my/remove"), body);
    co_return Reduce::flag(reply);
}
