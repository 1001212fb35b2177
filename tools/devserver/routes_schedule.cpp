/*
 * Answers the plan and schedule requests of the dev server from lists held in the DevBusiness
 * singleton, so a change made by one request shows in the next. Handlers look an entry up by
 * index, work on a copy and put the copy back. Plans go out through DevPlanLinks::render, while
 * days and settings go out as stored. A day may have an entry of its own, which starts from the
 * global setting when first saved. Plans also touch two other records: saving one can accept a
 * reservation, and deleting one unbinds or removes its project.
 */
#include "dev_data.h"
#include "dev_data_business.h"
#include "dev_plan_links.h"
#include "dev_server.h"

#include <QJsonDocument>

#include <algorithm>

namespace {

DevBusiness &data()
{
    return DevBusiness::instance();
}

qint64 planTime(const QJsonObject &plan)
{
    return DevJson::toInt(plan.value(QStringLiteral("time")));
}

// Plans with a time in [from, to), the earliest first.
QJsonArray plansBetween(qint64 from, qint64 to)
{
    // Copies are gathered, so the sort below leaves the stored order of the plans alone.
    QList<QJsonObject> found;
    for (const QJsonValue &v : data().plans) {
        const qint64 t = planTime(v.toObject());
        if (t >= from && t < to)
            found.append(v.toObject());
    }
    // Stable, so plans at the same time keep their stored order: times 30, 10, 10 come out as the
    // first 10, the second 10, then 30.
    std::stable_sort(found.begin(), found.end(),
                     [](const QJsonObject &a, const QJsonObject &b) { return planTime(a) < planTime(b); });
    QJsonArray out;
    // Rendering waits until after the sort, which therefore reads the time of the stored plan and
    // not of the rendered one.
    for (const QJsonObject &p : found)
        out.append(DevPlanLinks::render(p));
    return out;
}

// Exclusive end for the month queries. The start need not be the first of the month: from 15 March
// the range runs to 1 April and leaves out 1 to 14 March.
qint64 nextMonth(qint64 startTime)
{
    const QDate d = DevBusiness::dayOf(startTime);
    // Going back to day 1 before adding the month makes the result the first of the next month for
    // any start day; 31 January gives 1 February, and December rolls into January of the next
    // year.
    return DevBusiness::midnight(QDate(d.year(), d.month(), 1).addMonths(1));
}

// Steps by calendar day instead of adding 24 hours, so the end is the following midnight even when
// dayTime lies in the middle of a day.
qint64 nextDay(qint64 dayTime)
{
    return DevBusiness::midnight(DevBusiness::dayOf(dayTime).addDays(1));
}

// The slots of a settings save arrive as JSON text.
QJsonValue slotsFrom(const QJsonObject &body)
{
    // A missing or non-text value becomes null, meaning no slots were given. Text that is not a
    // JSON array becomes an empty array instead, because QJsonDocument::array() returns an empty
    // one then.
    const QJsonValue v = body.value(QStringLiteral("openTimes"));
    if (!v.isString())
        return QJsonValue::Null;
    return QJsonDocument::fromJson(v.toString().toUtf8()).array();
}

// Finds a day by its exact time in milliseconds, or returns -1. Day entries made here have no id,
// so the time is their key, and a time one millisecond off finds nothing.
int dayIndex(qint64 time)
{
    const QJsonArray &days = data().scheduleDays;
    for (int i = 0; i < days.size(); ++i) {
        if (DevJson::toInt(days[i].toObject().value(QStringLiteral("time"))) == time)
            return i;
    }
    return -1;
}

QJsonObject planNotFound()
{
    return devFail(QStringLiteral("0004"), QStringLiteral("计划不存在"));
}

// Sets one integer key of a plan.
QJsonObject changePlan(const DevRequest &r, const QString &key)
{
    // Both status routes send the new value under "status"; the key argument alone decides which
    // field of the plan receives it.
    const QJsonObject body = r.body();
    // The fallback of -1 lies outside the accepted range 0 to 2, so a request without a status is
    // refused and not taken as 0.
    const qint64 value = DevJson::toInt(body.value(QStringLiteral("status")), -1);
    if (value < 0 || value > 2)
        return devFail(QStringLiteral("0002"), QStringLiteral("状态不正确"));
    const int i = DevJson::indexOf(data().plans, DevJson::toInt(body.value(QStringLiteral("id"))));
    if (i < 0)
        return planNotFound();
    // toObject() gives a copy, so the changed plan must be assigned back into the array or the
    // change is lost.
    QJsonObject plan = data().plans[i].toObject();
    plan.insert(key, value);
    data().plans[i] = plan;
    return devOk(true);
}

// Creates or edits a plan, depending on whether the body has an "id" key. Everything that can be
// refused is checked before the stored lists change, so a failed save leaves them as they were.
QJsonObject savePlan(const DevRequest &r)
{
    const QJsonObject body = r.body();
    const QString name = body.value(QStringLiteral("name")).toString().trimmed();
    const QString mobile = body.value(QStringLiteral("mobile")).toString().trimmed();
    const qint64 time = DevJson::toInt(body.value(QStringLiteral("time")));
    if (name.isEmpty() || mobile.isEmpty() || time <= 0)
        return devFail(QStringLiteral("0002"), QStringLiteral("请填写客户姓名、手机号和拍摄时间"));

    QJsonObject plan;
    // Stays -1 for a new plan; the store step below uses it to choose between appending and
    // replacing.
    int at = -1;
    if (body.contains(QStringLiteral("id"))) {
        at = DevJson::indexOf(data().plans, DevJson::toInt(body.value(QStringLiteral("id"))));
        // An unknown id is an error and does not fall back to creating a plan.
        if (at < 0)
            return planNotFound();
        // Editing starts from the stored plan, so keys not written below, such as "status" and
        // "project", survive the save.
        plan = data().plans[at].toObject();
    } else {
        plan = QJsonObject{{QStringLiteral("id"), data().nextId()},
                           {QStringLiteral("status"), 0},
                           {QStringLiteral("project"), QJsonValue()}};
    }
    plan.insert(QStringLiteral("name"), name);
    plan.insert(QStringLiteral("mobile"), mobile);
    plan.insert(QStringLiteral("time"), time);
    plan.insert(QStringLiteral("payStatus"), DevJson::toInt(body.value(QStringLiteral("payStatus"))));
    // Without a comboId the combo is set to null, so an edit that leaves it out drops the earlier
    // combo.
    plan.insert(QStringLiteral("combo"), body.contains(QStringLiteral("comboId"))
                                             ? data().comboSimple(DevJson::toInt(body.value(QStringLiteral("comboId"))))
                                             : QJsonValue());
    // Keys the editor leaves out are cleared.
    for (const char *key : {"price", "remark", "address"})
        plan.insert(QLatin1String(key),
                    body.value(QLatin1String(key)).isUndefined() ? QJsonValue() : body.value(QLatin1String(key)));
    if (at < 0)
        data().plans.append(plan);
    else
        data().plans[at] = plan;

    // A plan made from a reservation accepts it.
    const int k = DevJson::indexOf(data().reservations, DevJson::toInt(body.value(QStringLiteral("reservationId"))));
    // An id that matches no reservation is passed over, and the plan stays saved. The link uses
    // the plan's own id, which a new plan has had since it was built above.
    if (k >= 0) {
        QJsonObject reservation = data().reservations[k].toObject();
        reservation.insert(QStringLiteral("status"), 1);
        reservation.insert(QStringLiteral("planId"), plan.value(QStringLiteral("id")));
        data().reservations[k] = reservation;
    }
    return devOk(DevPlanLinks::render(plan));
}

// Saves the settings of one day, creating its entry on first use, and answers with the whole entry
// so the caller sees the values filled in from the global setting.
QJsonObject saveDay(const DevRequest &r)
{
    const QJsonObject body = r.body();
    const qint64 time = DevJson::toInt(body.value(QStringLiteral("time")));
    if (time <= 0)
        return devFail(QStringLiteral("0002"), QStringLiteral("缺少日期"));
    const QJsonObject &global = data().scheduleSetting;
    const int i = dayIndex(time);
    // A new entry copies the limit and open type from the global setting as they are now; later
    // global changes do not reach it. The time is stored as text, which is why dayIndex converts
    // it before comparing.
    QJsonObject day = i >= 0 ? data().scheduleDays[i].toObject()
                             : QJsonObject{{QStringLiteral("openTimes"), QJsonValue()},
                                           {QStringLiteral("photogId"), r.photogId},
                                           {QStringLiteral("planLimit"), global.value(QStringLiteral("planLimit"))},
                                           {QStringLiteral("time"), QString::number(time)},
                                           {QStringLiteral("openType"), global.value(QStringLiteral("openType"))},
                                           {QStringLiteral("isOpen"), 1}};
    // Keys missing from the body keep their value. For example, {time, isOpen: 0} for a new day
    // closes it with the global limit and open type, and its openTimes stay null; for a stored day
    // the slots are kept.
    for (const char *key : {"planLimit", "isOpen", "openType"}) {
        if (body.contains(QLatin1String(key)))
            day.insert(QLatin1String(key), DevJson::toInt(body.value(QLatin1String(key))));
    }
    // The settings dialog sends the whole day; the open/close action only two keys.
    if (body.contains(QStringLiteral("openType")))
        day.insert(QStringLiteral("openTimes"), slotsFrom(body));
    if (i >= 0)
        data().scheduleDays[i] = day;
    else
        data().scheduleDays.append(day);
    return devOk(day);
}

// Works on a reference to the stored setting, so each insert takes effect at once and nothing has
// to be written back.
QJsonObject saveGlobal(const DevRequest &r)
{
    const QJsonObject body = r.body();
    QJsonObject &s = data().scheduleSetting;
    // These three fall back to their present value when the body lacks them, unlike the keys
    // below.
    for (const char *key : {"reservable", "planLimit", "openType"})
        s.insert(QLatin1String(key),
                 DevJson::toInt(body.value(QLatin1String(key)), s.value(QLatin1String(key)).toInteger()));
    // openDays, remindTime and openTimes are replaced on every save. Left out, they become an
    // empty string, null and null, so a caller must send them again to keep them.
    s.insert(QStringLiteral("openDays"), body.value(QStringLiteral("openDays")).toString());
    s.insert(QStringLiteral("remindTime"), body.value(QStringLiteral("remindTime")).isDouble()
                                               ? body.value(QStringLiteral("remindTime"))
                                               : QJsonValue());
    s.insert(QStringLiteral("openTimes"), slotsFrom(body));
    return devOk(s);
}

} // namespace

DEV_ROUTES(schedule)
{
    server.route("GET", QStringLiteral("/plan/list"), [](const DevRequest &r) {
        const qint64 start = r.queryInt(QStringLiteral("startTime"));
        return devOk(plansBetween(start, nextMonth(start)));
    });
    server.route("GET", QStringLiteral("/plan/list/day"), [](const DevRequest &r) {
        const qint64 day = r.queryInt(QStringLiteral("dayTime"));
        return devOk(plansBetween(day, nextDay(day)));
    });
    server.route("GET", QStringLiteral("/plan/info"), [](const DevRequest &r) {
        const int i = DevJson::indexOf(data().plans, r.queryInt(QStringLiteral("id")));
        return i < 0 ? planNotFound() : devOk(DevPlanLinks::render(data().plans[i].toObject()));
    });
    // Finds the plan of a project by rendering the plans one after another until one shows that
    // project. The rendered form is searched because a plan made by savePlan stores null under
    // "project".
    server.route("GET", QStringLiteral("/plan/info/project"), [](const DevRequest &r) {
        const qint64 projectId = r.queryInt(QStringLiteral("projectId"));
        for (const QJsonValue &v : data().plans) {
            const QJsonObject plan = DevPlanLinks::render(v.toObject());
            const QJsonValue project = plan.value(QStringLiteral("project"));
            if (project.isObject() && project.toObject().value(QStringLiteral("id")).toInteger() == projectId)
                return devOk(plan);
        }
        return devOk(); // no plan bound
    });
    server.route("POST", QStringLiteral("/plan/save"), &savePlan);
    // Action 2 deletes the bound project too; action 1 leaves it, unbound.
    server.route("POST", QStringLiteral("/plan/delete"), [](const DevRequest &r) {
        const QJsonObject body = r.body();
        const qint64 id = DevJson::toInt(body.value(QStringLiteral("id")));
        const int i = DevJson::indexOf(data().plans, id);
        // An unknown plan answers false within a successful reply, whereas the status routes
        // report it as an error.
        if (i < 0)
            return devOk(false);
        // The binding is kept on the project, under "planId", so it has to be dealt with here as
        // well as removing the plan. The pointer refers to the stored project and must not be used
        // once removeProject has run.
        if (QJsonObject *project = DevPlanLinks::boundProject(id)) {
            if (DevJson::toInt(body.value(QStringLiteral("action"))) == 2)
                DevData::instance().removeProject(project->value(QStringLiteral("id")).toInteger());
            else
                project->remove(QStringLiteral("planId"));
        }
        data().plans.removeAt(i);
        return devOk(true);
    });
    server.route("POST", QStringLiteral("/plan/status/change"),
                 [](const DevRequest &r) { return changePlan(r, QStringLiteral("status")); });
    server.route("POST", QStringLiteral("/plan/status/pay/change"),
                 [](const DevRequest &r) { return changePlan(r, QStringLiteral("payStatus")); });

    // Returns just the days that have an entry of their own, in stored order and not sorted by
    // time. Days that follow the global setting do not appear.
    server.route("GET", QStringLiteral("/schedule/day/list"), [](const DevRequest &r) {
        const qint64 start = r.queryInt(QStringLiteral("startTime"));
        const qint64 end = nextMonth(start);
        QJsonArray out;
        for (const QJsonValue &v : data().scheduleDays) {
            const qint64 t = DevJson::toInt(v.toObject().value(QStringLiteral("time")));
            if (t >= start && t < end)
                out.append(v);
        }
        return devOk(out);
    });
    server.route("GET", QStringLiteral("/schedule/day/info"), [](const DevRequest &r) {
        const int i = dayIndex(r.queryInt(QStringLiteral("time")));
        // No entry is an ordinary case, not an error: the reply succeeds without data.
        return i < 0 ? devOk() : devOk(data().scheduleDays[i]);
    });
    server.route("POST", QStringLiteral("/schedule/day/save/v2"), &saveDay);
    // Changes data although it is a GET. Once the entry is gone, the next save of that day starts
    // afresh from the global setting.
    server.route("GET", QStringLiteral("/schedule/day/delete"), [](const DevRequest &r) {
        const int i = dayIndex(r.queryInt(QStringLiteral("time")));
        if (i < 0)
            return devOk(false);
        data().scheduleDays.removeAt(i);
        return devOk(true);
    });
    server.route("GET", QStringLiteral("/schedule/setting/info"),
                 [](const DevRequest &) { return devOk(data().scheduleSetting); });
    server.route("POST", QStringLiteral("/schedule/setting/save/v2"), &saveGlobal);
}
