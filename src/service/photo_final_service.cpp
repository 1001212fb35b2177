/*
 * Reads, registers, searches and deletes a project's final photos with the requests of
 * BaseService. Reads build a query and writes a JSON body; the reply then passes through a Reduce
 * helper that gives it the method's return type, while findByKeys leaves both steps to
 * PhotoLookups. Nothing is kept between calls, so the caller carries the offset from page to page.
 */
#include "service/photo_final_service.h"

#include "service/request_params.h"

using namespace RequestParams;

// Maps are built before each co_await (g++ 12, see photo_draft_service.cpp).
namespace {
const QString kPid = QStringLiteral("pid");
} // namespace

QCoro::Task<QList<PhotoFinal>> PhotoFinalService::getList(qint64 pid, qint64 offset)
{
    const Query query{{kPid, pid}, {QStringLiteral("offset"), offset}, {QStringLiteral("limit"), kPageSize}};
    co_return Reduce::list<PhotoFinal>(co_await getData(QStringLiteral("/photo/final/list"), query));
}

QCoro::Task<std::optional<RecordList<PhotoFinal>>> PhotoFinalService::getPage(qint64 pid, qint64 offset)
{
    const Query query{{kPid, pid}, {QStringLiteral("offset"), offset}, {QStringLiteral("limit"), kPageSize}};
    co_return Reduce::page<PhotoFinal>(co_await getData(QStringLiteral("/photo/final/list"), query));
}

QCoro::Task<Result<PhotoFinal>> PhotoFinalService::create(qint64 pid, QString key, QString name, qint64 size,
                                                          QJsonObject exif, std::optional<qint64> shootingTime)
{
    const QJsonObject body = photoCreateBody(pid, key, name, size, exif, shootingTime);
    // The whole envelope goes back, so a caller can tell a refusal from a lost answer and settle
    // the latter with findByKeys.
    co_return Reduce::envelope<PhotoFinal>(co_await postData(QStringLiteral("/photo/final/create"), body));
}

QCoro::Task<PhotoLookup<PhotoFinal>> PhotoFinalService::findByKeys(qint64 pid, QSet<QString> keys, qint64 offset)
{
    // Not a coroutine: the task of findOnPage is handed on, and the keys are moved into its own
    // parameter. With 50 entries read from offset 100 the search goes on at 150; with 49 it ends
    // as Absent.
    return PhotoLookups::findOnPage<PhotoFinal>(QStringLiteral("/photo/final/list"), pid, std::move(keys), offset,
                                                kPageSize);
}

QCoro::Task<Result<bool>> PhotoFinalService::remove(qint64 pid, QList<qint64> ids)
{
    const QJsonObject body{{kPid, pid}, {QStringLiteral("ids"), joinIds(ids)}};
    co_return Reduce::envelope<bool>(co_await postData(QStringLiteral("/photo/final/remove"), body));
}
