/*
 * Builds the request bodies for plans and schedule settings, sends them, and reduces the replies
 * to records, flags or results. The body builders are pure: a caller fills a form or setting,
 * turns it into JSON, and passes that to the matching save. Saving a plan splits on whether the
 * body has an id, because creating one needs a way to find it again if the answer is lost. Day and
 * global settings share one rule for slots and their limit.
 */
#include "service/schedule_service.h"

#include "service/create_lookup.h"

#include <QDateTime>

namespace {

// With custom slots the limit is what the slots take together.
void putSlots(QJsonObject &body, const std::optional<QList<OpenTime>> &slotList, qint64 openType)
{
    // Without a list neither key is touched, so the planLimit the caller already put in stands.
    if (!slotList)
        return;
    body.insert(QStringLiteral("openTimes"), openTimesText(*slotList));
    // Slots limited to 3 and 5 give a planLimit of 8, replacing the caller's value. An empty list
    // gives 0. With another openType the slots are still sent, but the caller's limit stays.
    if (openType == 2) {
        qint64 sum = 0;
        for (const OpenTime &t : *slotList)
            sum += t.planLimit;
        body.insert(QStringLiteral("planLimit"), sum);
    }
}

} // namespace

QJsonObject PlanForm::toBody() const
{
    // These four go out even when empty or zero; the optional fields below are left out when they
    // have no value.
    QJsonObject body{
        {QStringLiteral("name"), name},
        {QStringLiteral("mobile"), mobile},
        {QStringLiteral("time"), time},
        {QStringLiteral("payStatus"), payStatus},
    };
    // This key decides the path in savePlan: with it the plan is edited, without it a new one is
    // made.
    if (id)
        body.insert(QStringLiteral("id"), *id);
    if (reservationId)
        body.insert(QStringLiteral("reservationId"), *reservationId);
    if (comboId)
        body.insert(QStringLiteral("comboId"), *comboId);
    // Tests presence, not value, so a price of 0 is still sent.
    if (price)
        body.insert(QStringLiteral("price"), *price);
    if (!remark.trimmed().isEmpty())
        body.insert(QStringLiteral("remark"), remark);
    if (!address.trimmed().isEmpty())
        body.insert(QStringLiteral("address"), address);
    return body;
}

QJsonObject ScheduleService::daySettingBody(const ScheduleDay &day)
{
    QJsonObject body{
        {QStringLiteral("planLimit"), day.planLimit},
        {QStringLiteral("isOpen"), day.isOpen},
        {QStringLiteral("time"), day.time},
        {QStringLiteral("openType"), day.openType},
    };
    // Must come after planLimit is in the body, since putSlots may overwrite it with the sum of
    // the slots.
    putSlots(body, day.openTimes, day.openType);
    return body;
}

QJsonObject ScheduleService::dayOpenBody(qint64 time, bool open)
{
    // Carries only the switch and the day, so no limit or slots are sent with it.
    return {{QStringLiteral("isOpen"), open ? 1 : 0}, {QStringLiteral("time"), time}};
}

QJsonObject ScheduleService::globalSettingBody(const ScheduleSetting &setting)
{
    QJsonObject body{
        {QStringLiteral("reservable"), setting.reservable},
        {QStringLiteral("planLimit"), setting.planLimit},
        {QStringLiteral("openDays"), setting.openDays},
        {QStringLiteral("openType"), setting.openType},
    };
    if (setting.remindTime)
        body.insert(QStringLiteral("remindTime"), *setting.remindTime);
    // Runs last for the same reason as in daySettingBody: the slots' sum has to win over
    // setting.planLimit.
    putSlots(body, setting.openTimes, setting.openType);
    return body;
}

QCoro::Task<RecordList<Plan>> ScheduleService::getPlanList(qint64 startTime)
{
    const Query query{{QStringLiteral("startTime"), startTime}};
    const QJsonObject reply = co_await getData(QStringLiteral("/plan/list"), query);
    co_return Reduce::list<Plan>(reply);
}

QCoro::Task<std::optional<RecordList<Plan>>> ScheduleService::readPlanList(qint64 startTime)
{
    const Query query{{QStringLiteral("startTime"), startTime}};
    const QJsonObject reply = co_await getData(QStringLiteral("/plan/list"), query);
    // Reduce::page, unlike the Reduce::list in getPlanList, keeps a failed read apart from a month
    // without plans.
    co_return Reduce::page<Plan>(reply);
}

QCoro::Task<QList<Plan>> ScheduleService::getPlanListByDay(qint64 dayTime)
{
    const Query query{{QStringLiteral("dayTime"), dayTime}};
    const QJsonObject reply = co_await getData(QStringLiteral("/plan/list/day"), query);
    // Returned as a bare QList, so a caller gets the plans and no sign of a failed read.
    co_return Reduce::list<Plan>(reply);
}

QCoro::Task<Result<Plan>> ScheduleService::savePlan(QJsonObject body)
{
    // Only the key's presence counts: a body whose id is 0 still goes to editPlan. Both branches
    // hand on the task itself, so this is not a coroutine.
    if (!body.contains(QStringLiteral("id")))
        return createPlan(std::move(body));
    return editPlan(std::move(body));
}

QCoro::Task<Result<Plan>> ScheduleService::editPlan(QJsonObject body)
{
    const QJsonObject reply = co_await postData(QStringLiteral("/plan/save"), body);
    co_return Reduce::envelope<Plan>(reply);
}

QCoro::Task<Result<Plan>> ScheduleService::createPlan(QJsonObject body)
{
    // Name, mobile and time are copied out before the body is moved into the request below. The
    // lambdas capture them by value because this function returns its task without awaiting it, so
    // its locals may be gone when the lookup runs.
    const QString name = body.value(QStringLiteral("name")).toString();
    const QString mobile = body.value(QStringLiteral("mobile")).toString();
    const qint64 time = body.value(QStringLiteral("time")).toInteger();
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(time);
    // Local midnight of the plan's day, the key the day list is asked by: a plan at 14:35 gives
    // 00:00 of that date.
    const qint64 dayTime = QDateTime(at.date(), QTime(0, 0)).toMSecsSinceEpoch();
    CreateLookup<Plan> lookup;
    // The offset argument is ignored, as the day's list is asked for by day alone.
    lookup.page = [dayTime](qint64) {
        const Query query{{QStringLiteral("dayTime"), dayTime}};
        return CreateLookups::listPage<Plan>(QStringLiteral("/plan/list/day"), query);
    };
    // The client, and the time to the minute (the service may drop the seconds).
    lookup.isAsSent = [name, mobile, time](const Plan &p) {
        // Whole division drops the seconds: 125000 and 120000 both give minute 2 and match, while
        // 119999 gives 1 and does not.
        constexpr qint64 kMinuteMs = 60 * 1000;
        return CreateLookups::sameText(p.name, name) && CreateLookups::sameText(p.mobile, mobile) &&
               p.time / kMinuteMs == time / kMinuteMs;
    };
    return CreateLookups::create(QStringLiteral("/plan/save"), std::move(body), std::move(lookup));
}

QCoro::Task<bool> ScheduleService::deletePlan(qint64 id, qint64 action)
{
    const QJsonObject body{{QStringLiteral("id"), id}, {QStringLiteral("action"), action}};
    const QJsonObject reply = co_await postData(QStringLiteral("/plan/delete"), body);
    co_return Reduce::flag(reply);
}

QCoro::Task<Result<bool>> ScheduleService::changePlanStatus(qint64 id, qint64 status)
{
    const QJsonObject body{{QStringLiteral("id"), id}, {QStringLiteral("status"), status}};
    const QJsonObject reply = co_await postData(QStringLiteral("/plan/status/change"), body);
    co_return Reduce::envelope<bool>(reply);
}

QCoro::Task<Result<bool>> ScheduleService::changePlanPayStatus(qint64 id, qint64 status)
{
    const QJsonObject body{{QStringLiteral("id"), id}, {QStringLiteral("status"), status}};
    // The key is "status" here too, although PlanForm sends the same value as "payStatus"; the
    // path tells the two changes apart.
    const QJsonObject reply = co_await postData(QStringLiteral("/plan/status/pay/change"), body);
    co_return Reduce::envelope<bool>(reply);
}

QCoro::Task<RecordList<ScheduleDay>> ScheduleService::getDaySettingList(qint64 startTime)
{
    const Query query{{QStringLiteral("startTime"), startTime}};
    const QJsonObject reply = co_await getData(QStringLiteral("/schedule/day/list"), query);
    co_return Reduce::list<ScheduleDay>(reply);
}

QCoro::Task<std::optional<ScheduleDay>> ScheduleService::getDaySetting(qint64 time)
{
    const Query query{{QStringLiteral("time"), time}};
    const QJsonObject reply = co_await getData(QStringLiteral("/schedule/day/info"), query);
    co_return Reduce::record<ScheduleDay>(reply);
}

QCoro::Task<std::optional<ScheduleDay>> ScheduleService::updateDaySetting(QJsonObject body)
{
    const QJsonObject reply = co_await postData(QStringLiteral("/schedule/day/save/v2"), body);
    // The reply is read as a day record, in the same form getDaySetting returns.
    co_return Reduce::record<ScheduleDay>(reply);
}

QCoro::Task<bool> ScheduleService::deleteSettingByDay(qint64 time)
{
    // A GET on the service's side, like the reads.
    const Query query{{QStringLiteral("time"), time}};
    const QJsonObject reply = co_await getData(QStringLiteral("/schedule/day/delete"), query);
    co_return Reduce::flag(reply);
}

QCoro::Task<std::optional<ScheduleSetting>> ScheduleService::getGlobalSetting()
{
    const QJsonObject reply = co_await getData(QStringLiteral("/schedule/setting/info"));
    co_return Reduce::record<ScheduleSetting>(reply);
}

QCoro::Task<std::optional<ScheduleSetting>> ScheduleService::updateGlobalSetting(QJsonObject body)
{
    const QJsonObject reply = co_await postData(QStringLiteral("/schedule/setting/save/v2"), body);
    co_return Reduce::record<ScheduleSetting>(reply);
}
