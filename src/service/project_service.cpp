/*
 * Sends the requests about projects: reading and searching them, creating, renaming and removing,
 * their settings, selecting users, bound plan, photo order, status, logs and code picture. Apart
 * from create, a method makes one request and reduces its reply. The return type tells how much of
 * the reply survives: a bool or a plain list drops the reason of a failure, an optional page shows
 * that it failed, and a Result carries the envelope. Some addresses are therefore served by two
 * methods. No state is shared but the constant key names.
 */
#include "service/project_service.h"

#include "service/create_lookup.h"
#include "service/request_params.h"

using namespace RequestParams;

// Maps are built before each co_await: g++ 12 rejects a braced list inside the
// awaited expression ("array used as initializer").
namespace {
// Key names used by several requests. Both kId and kPid carry a project's id: which one is sent
// depends on the address, so they cannot be swapped.
const QString kCover = QStringLiteral("cover");
const QString kForce = QStringLiteral("force");
const QString kId = QStringLiteral("id");
const QString kKeyword = QStringLiteral("keyword");
const QString kLimit = QStringLiteral("limit");
const QString kOffset = QStringLiteral("offset");
const QString kOrderType = QStringLiteral("orderType");
const QString kPid = QStringLiteral("pid");
const QString kPlanId = QStringLiteral("planId");
const QString kPwd = QStringLiteral("pwd");
const QString kStatus = QStringLiteral("status");
const QString kTitle = QStringLiteral("title");
const QString kUid = QStringLiteral("uid");
const QString kWidth = QStringLiteral("width");
} // namespace

QCoro::Task<std::optional<Project>> ProjectService::getInfo(qint64 id)
{
    const Query query{{kId, id}};
    co_return Reduce::record<Project>(co_await getData(QStringLiteral("/project/info"), query));
}

QCoro::Task<Result<Project>> ProjectService::getInfoResult(qint64 id)
{
    // The same request as getInfo, for callers that need the envelope and not just the project.
    const Query query{{kId, id}};
    co_return Reduce::envelope<Project>(co_await getData(QStringLiteral("/project/info"), query));
}

QCoro::Task<QList<Project>> ProjectService::search(QString keyword, qint64 offset, qint64 status)
{
    // The query is repeated in searchPage and has to be kept equal there, or the two would page
    // through different results.
    const Query query{{kKeyword, keyword}, {kOffset, offset}, {kLimit, kPageSize}, {kStatus, status}};
    co_return Reduce::list<Project>(co_await getData(QStringLiteral("/project/list/search"), query));
}

QCoro::Task<std::optional<RecordList<Project>>> ProjectService::searchPage(QString keyword, qint64 offset,
                                                                           qint64 status)
{
    const Query query{{kKeyword, keyword}, {kOffset, offset}, {kLimit, kPageSize}, {kStatus, status}};
    // Reduced to an optional, so that a failed read is not taken for the end of the results, as
    // could happen with the plain list of search.
    co_return Reduce::page<Project>(co_await getData(QStringLiteral("/project/list/search"), query));
}

QCoro::Task<QList<QString>> ProjectService::getAllProjectNames()
{
    co_return Reduce::list<QString>(co_await getData(QStringLiteral("/project/names")));
}

// Creates a project and, when the answer is lost, looks for it through searchPage. It does not
// await anything itself: it fills the lookup and returns the task of CreateLookups::create, so
// both lambdas own copies of the title.
QCoro::Task<Result<Project>> ProjectService::create(QString title, std::optional<qint64> planId)
{
    QJsonObject body{{kTitle, title}};
    putIfGiven(body, kPlanId, planId);
    // The search by the title holds the new project among the few that share it.
    CreateLookup<Project> lookup;
    // The keyword is trimmed while the body keeps the title as typed: for " Wedding " the search
    // asks for "Wedding". Each page is asked for with status 0.
    lookup.page = [keyword = title.trimmed()](qint64 offset) { return searchPage(keyword, offset, 0); };
    // Has to be the limit that searchPage sends, since a page is judged full or short by it.
    lookup.pageSize = kPageSize;
    // A keyword search may also return projects whose titles merely resemble the one sent, so each
    // candidate is compared with the full title.
    lookup.isAsSent = [title](const Project &p) { return CreateLookups::sameText(p.title, title); };
    return CreateLookups::create(QStringLiteral("/project/create"), std::move(body), std::move(lookup));
}

QCoro::Task<Result<Project>> ProjectService::rename(qint64 id, QString title)
{
    const QJsonObject body{{kId, id}, {kTitle, title}};
    co_return Reduce::envelope<Project>(co_await postData(QStringLiteral("/project/rename"), body));
}

QCoro::Task<Result<Project>> ProjectService::removeProject(qint64 id)
{
    // The first of the removal requests. A project removed this way is brought back by
    // unRemoveProject and listed by getListByRemoved, while removeProjectForever has an address of
    // its own.
    const QJsonObject body{{kId, id}};
    co_return Reduce::envelope<Project>(co_await postData(QStringLiteral("/project/remove"), body));
}

QCoro::Task<Result<Project>> ProjectService::unRemoveProject(qint64 id)
{
    const QJsonObject body{{kId, id}};
    co_return Reduce::envelope<Project>(co_await postData(QStringLiteral("/project/remove/undo"), body));
}

QCoro::Task<Result<bool>> ProjectService::removeProjectForever(qint64 id)
{
    const QJsonObject body{{kId, id}};
    co_return Reduce::envelope<bool>(co_await postData(QStringLiteral("/project/remove/forever"), body));
}

QCoro::Task<Result<bool>> ProjectService::removeAllProjectForever()
{
    // Sent without a body: no ids limit it, so the caller must have asked for confirmation before
    // this call.
    co_return Reduce::envelope<bool>(co_await postData(QStringLiteral("/project/remove/all/forever")));
}

QCoro::Task<QList<Project>> ProjectService::getListByRemoved(qint64 offset)
{
    const Query query{{kOffset, offset}, {kLimit, kPageSize}};
    co_return Reduce::list<Project>(co_await getData(QStringLiteral("/project/list/removed"), query));
}

QCoro::Task<std::optional<RecordList<Project>>> ProjectService::removedPage(qint64 offset)
{
    // Same query as getListByRemoved; only the reduction differs, as with search and searchPage.
    const Query query{{kOffset, offset}, {kLimit, kPageSize}};
    co_return Reduce::page<Project>(co_await getData(QStringLiteral("/project/list/removed"), query));
}

QCoro::Task<std::optional<ProjectSetting>> ProjectService::getGlobalSetting()
{
    co_return Reduce::record<ProjectSetting>(co_await getData(QStringLiteral("/project/global/setting")));
}

QCoro::Task<Result<ProjectSetting>> ProjectService::updateGlobalSetting(QJsonObject setting)
{
    // The setting is sent as the caller built it, without a check or added keys. The reply is read
    // as a ProjectSetting, whereas updateSetting gets a whole Project back.
    co_return Reduce::envelope<ProjectSetting>(
        co_await postData(QStringLiteral("/project/global/setting/save/v2"), setting));
}

QCoro::Task<Result<Project>> ProjectService::updateSetting(QJsonObject setting)
{
    // No project id is added here, so the caller has to put it into the setting object.
    co_return Reduce::envelope<Project>(co_await postData(QStringLiteral("/project/setting/save"), setting));
}

QCoro::Task<QList<UserProject>> ProjectService::getSelectUsers(qint64 id)
{
    const Query query{{kId, id}};
    co_return Reduce::list<UserProject>(co_await getData(QStringLiteral("/project/users"), query));
}

QCoro::Task<bool> ProjectService::removeUser(qint64 pid, qint64 uid)
{
    // Two ids of the same type stand side by side: the project comes first, the user second, and
    // the compiler will not notice an exchange. The same holds for setChief.
    const QJsonObject body{{kPid, pid}, {kUid, uid}};
    co_return Reduce::success(co_await postData(QStringLiteral("/project/user/remove"), body));
}

QCoro::Task<bool> ProjectService::setChief(qint64 pid, qint64 uid)
{
    const QJsonObject body{{kPid, pid}, {kUid, uid}};
    co_return Reduce::success(co_await postData(QStringLiteral("/project/chief/set"), body));
}

QCoro::Task<bool> ProjectService::setCover(qint64 pid, QString cover)
{
    const QJsonObject body{{kPid, pid}, {kCover, cover}};
    co_return Reduce::success(co_await postData(QStringLiteral("/project/cover/set"), body));
}

QCoro::Task<Result<bool>> ProjectService::bindPlan(qint64 id, qint64 planId)
{
    const QJsonObject body{{kId, id}, {kPlanId, planId}};
    co_return Reduce::envelope<bool>(co_await postData(QStringLiteral("/project/plan/bind"), body));
}

QCoro::Task<Result<bool>> ProjectService::unBindPlan(qint64 id, qint64 planId)
{
    // Takes the plan's id as well as the project's, so the caller must know which plan is bound
    // before undoing it.
    const QJsonObject body{{kId, id}, {kPlanId, planId}};
    co_return Reduce::envelope<bool>(co_await postData(QStringLiteral("/project/plan/bind/undo"), body));
}

QCoro::Task<bool> ProjectService::changeOrderType(qint64 pid, qint64 orderType, bool force)
{
    // The same address and body as reorder, reduced to a bool; a caller that has to react to a
    // refusal, for instance by asking again with force, needs reorder.
    const QJsonObject body{{kPid, pid}, {kOrderType, orderType}, {kForce, switchValue(force)}};
    co_return Reduce::success(co_await postData(QStringLiteral("/project/reorder"), body));
}

QCoro::Task<PlainResult> ProjectService::reorder(qint64 pid, qint64 orderType, bool force)
{
    const QJsonObject body{{kPid, pid}, {kOrderType, orderType}, {kForce, switchValue(force)}};
    co_return Reduce::envelope(co_await postData(QStringLiteral("/project/reorder"), body));
}

QCoro::Task<bool> ProjectService::resetStatus(qint64 pid)
{
    const QJsonObject body{{kPid, pid}};
    co_return Reduce::success(co_await postData(QStringLiteral("/project/status/reset"), body));
}

QCoro::Task<Result<bool>> ProjectService::submitStatus(qint64 pid)
{
    const QJsonObject body{{kPid, pid}};
    // Submitting gives the envelope, unlike resetStatus, so the reason of a refusal reaches the
    // caller.
    co_return Reduce::envelope<bool>(co_await postData(QStringLiteral("/project/status/submit"), body));
}

QCoro::Task<bool> ProjectService::unlock(qint64 id)
{
    const QJsonObject body{{kId, id}};
    co_return Reduce::flag(co_await postData(QStringLiteral("/project/unlock"), body));
}

QCoro::Task<QList<ProjectLog>> ProjectService::getLogList(qint64 id, qint64 offset)
{
    // Logs have a page size of their own, so the next offset must be counted with kLogPageSize and
    // not with kPageSize.
    const Query query{{kId, id}, {kOffset, offset}, {kLimit, kLogPageSize}};
    co_return Reduce::list<ProjectLog>(co_await getData(QStringLiteral("/project/logs"), query));
}

QCoro::Task<Result<QJsonObject>> ProjectService::getMiniCode(qint64 id, std::optional<qint64> limit, QString pwd)
{
    // The body is not const because password and limit join it only when present. A password of
    // three spaces is left out, while " 12 " goes with both its spaces.
    QJsonObject body{{kId, id}, {kWidth, kQrCodeWidth}};
    // Tested trimmed, sent as typed.
    if (!pwd.trimmed().isEmpty())
        body.insert(kPwd, pwd);
    putIfGiven(body, kLimit, limit);
    co_return Reduce::envelope<QJsonObject>(co_await postData(QStringLiteral("/project/qr/code"), body));
}

QCoro::Task<PlainResult> ProjectService::doFilter(qint64 id)
{
    const QJsonObject body{{kId, id}};
    // The data stays a raw QJsonValue, since no record is read from it; what matters to the caller
    // is the envelope around it.
    co_return Reduce::envelope<QJsonValue>(co_await postData(QStringLiteral("/project/filter/do"), body));
}
