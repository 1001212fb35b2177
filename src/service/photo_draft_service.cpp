/*
 * Sends the requests on a project's drafts: reading pages, registering uploads, deleting,
 * recommending, picking and tagging. Methods build the query or body, await the reply and reduce
 * it in the form the caller needs: a plain list, an optional page, an envelope with the service's
 * answer, or a bare bool. The class holds no state, so paging and any change to a shown draft are
 * left to the caller.
 */
#include "service/photo_draft_service.h"

#include "service/request_params.h"

using namespace RequestParams;

// Maps are built before each co_await: g++ 12 rejects a braced list inside the
// awaited expression ("array used as initializer").
namespace {
// Field names shared by several requests below. They are part of what the service reads, so a
// change here alters each request that uses them.
const QString kPid = QStringLiteral("pid");
const QString kId = QStringLiteral("id");
const QString kIds = QStringLiteral("ids");
const QString kStars = QStringLiteral("stars");
const QString kOffset = QStringLiteral("offset");
const QString kLimit = QStringLiteral("limit");
} // namespace

QCoro::Task<QList<PhotoDraft>> PhotoDraftService::getList(qint64 pid, qint64 offset)
{
    const Query query{{kPid, pid}, {kOffset, offset}, {kLimit, kPageSize}};
    co_return Reduce::list<PhotoDraft>(co_await getData(QStringLiteral("/photo/draft/list/all"), query));
}

QCoro::Task<std::optional<RecordList<PhotoDraft>>> PhotoDraftService::getPage(qint64 pid, qint64 offset)
{
    const Query query{{kPid, pid}, {kOffset, offset}, {kLimit, kPageSize}};
    // Same request as getList; only the reduction differs. The optional lets a caller keep what it
    // shows when there is no page, where getList has just a list to give.
    co_return Reduce::page<PhotoDraft>(co_await getData(QStringLiteral("/photo/draft/list/all"), query));
}

QCoro::Task<std::optional<RecordList<PhotoDraft>>> PhotoDraftService::getSelectPage(qint64 pid, qint64 offset,
                                                                                    qint64 limit)
{
    // The limit is the caller's here, so the next offset must be counted with that same limit and
    // not with kPageSize.
    const Query query{{kPid, pid}, {kOffset, offset}, {kLimit, limit}};
    co_return Reduce::page<PhotoDraft>(co_await getData(QStringLiteral("/photo/draft/list/select"), query));
}

QCoro::Task<QList<PhotoDraft>> PhotoDraftService::getListBySelect(qint64 pid, qint64 offset, qint64 limit)
{
    const Query query{{kPid, pid}, {kOffset, offset}, {kLimit, limit}};
    co_return Reduce::list<PhotoDraft>(co_await getData(QStringLiteral("/photo/draft/list/select"), query));
}

QCoro::Task<Result<PhotoDraft>> PhotoDraftService::create(qint64 pid, QString key, QString name, qint64 size,
                                                          QJsonObject exif, std::optional<qint64> score,
                                                          std::optional<qint64> shootingTime)
{
    // Left non-const because the score is added after the shared fields are in place.
    QJsonObject body = photoCreateBody(pid, key, name, size, exif, shootingTime);
    // Always sent: null tells the service the rating did not read as a number.
    body.insert(QStringLiteral("score"), jsonOrNull(score));
    co_return Reduce::envelope<PhotoDraft>(co_await postData(QStringLiteral("/photo/draft/create"), body));
}

QCoro::Task<PhotoLookup<PhotoDraft>> PhotoDraftService::findByKeys(qint64 pid, QSet<QString> keys, qint64 offset)
{
    // Uses the path and page size of getList and getPage, so an offset counts the same drafts in
    // all three. The set of keys is moved on, as this call has no further use for it.
    return PhotoLookups::findOnPage<PhotoDraft>(QStringLiteral("/photo/draft/list/all"), pid, std::move(keys), offset,
                                                kPageSize);
}

QCoro::Task<Result<bool>> PhotoDraftService::remove(qint64 pid, QList<qint64> ids)
{
    const QJsonObject body{{kPid, pid}, {kIds, joinIds(ids)}};
    // The envelope is kept whole, so the caller can tell "0102" from "0103" and show the message;
    // a bool alone would lose both.
    co_return Reduce::envelope<bool>(co_await postData(QStringLiteral("/photo/draft/remove"), body));
}

QCoro::Task<Result<bool>> PhotoDraftService::fastRemove(qint64 pid, QList<qint64> stars)
{
    // Carries star ratings, not draft ids: with 1 and 2 given, the drafts to delete are chosen by
    // rating on the service's side, and the caller need not have loaded them.
    const QJsonObject body{{kPid, pid}, {kStars, joinIds(stars)}};
    co_return Reduce::envelope<bool>(co_await postData(QStringLiteral("/photo/draft/remove/fast"), body));
}

QCoro::Task<bool> PhotoDraftService::recommend(qint64 pid, QList<qint64> ids)
{
    const QJsonObject body{{kPid, pid}, {kIds, joinIds(ids)}};
    // Gives only a yes or no: the code and message of a refusal do not reach the caller of this or
    // the next two methods.
    co_return Reduce::success(co_await postData(QStringLiteral("/photo/draft/recommend"), body));
}

QCoro::Task<bool> PhotoDraftService::unRecommend(qint64 pid, QList<qint64> ids)
{
    const QJsonObject body{{kPid, pid}, {kIds, joinIds(ids)}};
    co_return Reduce::success(co_await postData(QStringLiteral("/photo/draft/recommend/undo"), body));
}

QCoro::Task<bool> PhotoDraftService::fastRecommend(qint64 pid, QList<qint64> stars)
{
    // Ratings again, under "stars" as in fastRemove; recommend sends ids under "ids" instead.
    const QJsonObject body{{kPid, pid}, {kStars, joinIds(stars)}};
    co_return Reduce::success(co_await postData(QStringLiteral("/photo/draft/recommend/fast"), body));
}

QCoro::Task<Result<bool>> PhotoDraftService::check(PhotoDraft draft)
{
    // Only three fields of the draft go out. The status is sent as it stands, so the caller sets
    // the new one before the call, and has to restore its own copy if the answer is a refusal.
    const QJsonObject body{{kPid, draft.projectId}, {kId, draft.id}, {QStringLiteral("status"), draft.status}};
    co_return Reduce::envelope<bool>(co_await postData(QStringLiteral("/photo/draft/check"), body));
}

QCoro::Task<Result<bool>> PhotoDraftService::remarkAndTag(PhotoDraft draft, QStringList tags, QString remark)
{
    // The draft only says which record is meant; tags and remark come from the parameters, not
    // from the draft's own values. Both are sent each time, so a caller changing one must pass the
    // other as it is. Tags "a" and "b" go out as "a,b", and no tags as an empty text.
    const QJsonObject body{{kPid, draft.projectId},
                           {kId, draft.id},
                           {QStringLiteral("tags"), tags.join(QLatin1Char(','))},
                           {QStringLiteral("remark"), remark}};
    co_return Reduce::envelope<bool>(co_await postData(QStringLiteral("/photo/draft/remark"), body));
}
