/*
 * Serves the project side of the dev server from the state in DevData: projects, pickers, logs,
 * shuffle seeds and the global preset. Most handlers look a project up by id, change the stored
 * object through the returned pointer, and answer with it or with true. A project starts at status
 * 1, moves to 2 when shared, to 3 when picks are submitted and to 4 when they are sorted; a reset
 * puts it back to 2. Plan bindings live in two places, the project's "planId" and the plan's
 * summary in DevBusiness, and must change together.
 */
#include "dev_codes.h"
#include "dev_data.h"
#include "dev_data_business.h"
#include "dev_server.h"

#include <QRandomGenerator>

#include <algorithm>

// Projects, their settings, pickers, logs and sharing, and the music list.
namespace {

const QString kNoProject = QStringLiteral("项目不存在");

DevData &data()
{
    return DevData::instance();
}

// Accepts an id as text or as a number, so "12" and 12 both give 12. A missing key or text that is
// no number gives 0.
qint64 idOf(const QJsonObject &body, const QString &key = QStringLiteral("id"))
{
    const QJsonValue v = body.value(key);
    return v.isString() ? v.toString().toLongLong() : v.toInteger();
}

// Cuts one page out of a list that is already filtered and sorted. Negative values are raised to 0
// and an offset past the end gives an empty page. With 45 entries and a limit of 20, offset 40
// returns the last 5.
QJsonArray page(const QList<QJsonObject> &list, const DevRequest &r, qint64 defaultLimit)
{
    const qint64 offset = std::max<qint64>(0, r.queryInt(QStringLiteral("offset")));
    const qint64 limit = std::max<qint64>(0, r.queryInt(QStringLiteral("limit"), defaultLimit));
    QJsonArray out;
    for (qint64 i = offset; i < list.size() && i < offset + limit; ++i)
        out.append(list.at(i));
    return out;
}

// /project/create stores the time as text, and toInteger() on text would give 0, so both forms are
// read here to keep the newest-first order working.
qint64 created(const QJsonObject &p)
{
    const QJsonValue v = p.value(QStringLiteral("createTime"));
    return v.isString() ? v.toString().toLongLong() : v.toInteger();
}

// The recycle bin is sorted by this time, so touching a project on removal puts it at the top
// there.
void touch(QJsonObject *p)
{
    p->insert(QStringLiteral("lastUpdateTime"), DevData::nowMs());
}

// A "1"/"0" switch of a settings map.
bool on(const QJsonObject &body, const QString &key)
{
    // A missing key reads as 0 and therefore counts as off.
    return body.value(key).toInt() == 1;
}

// Blank text becomes null. Other text is returned as it came, with its outer spaces, since the
// trimming serves only the test.
QJsonValue textOrNull(const QJsonValue &v)
{
    return v.isString() && !v.toString().trimmed().isEmpty() ? v : QJsonValue();
}

// A watermark key from an upload becomes its address; an address stays.
QJsonValue pictureAddress(const QJsonValue &v)
{
    if (!v.isString() || v.toString().isEmpty())
        return QJsonValue();
    const QString s = v.toString();
    return s.startsWith(QLatin1String("http")) ? s : DevData::imageUrl(s);
}

// The keys that the project settings and the global preset share.
void applySettings(QJsonObject &target, const QJsonObject &body)
{
    // A save replaces the switches rather than patching them: one that is left out of the body is
    // stored as 0, so callers must send the full set.
    target.insert(QStringLiteral("statusCapture"), on(body, QStringLiteral("captureCheck")) ? 1 : 0);
    target.insert(QStringLiteral("statusRemark"), on(body, QStringLiteral("remarkCheck")) ? 1 : 0);
    target.insert(QStringLiteral("tags"), textOrNull(body.value(QStringLiteral("tags"))));
    const QJsonValue basic = body.value(QStringLiteral("basicServiceNum"));
    // The number may arrive as text or as a number. " 12 " gives 12, while 0, a negative number or
    // unreadable text is stored as null.
    const qint64 n = basic.isString() ? basic.toString().trimmed().toLongLong() : basic.toInteger();
    target.insert(QStringLiteral("basicServiceNum"), n > 0 ? QJsonValue(n) : QJsonValue());
    if (on(body, QStringLiteral("addSettingOpen"))) {
        target.insert(QStringLiteral("addServiceType"), body.value(QStringLiteral("addServiceType")).toInt(3));
        target.insert(QStringLiteral("addServicePrice"), textOrNull(body.value(QStringLiteral("addServicePrice"))));
    } else {
        // Switched off, both values are cleared, so an old price does not come back when the
        // setting is opened again.
        target.insert(QStringLiteral("addServiceType"), QJsonValue());
        target.insert(QStringLiteral("addServicePrice"), QJsonValue());
    }
    if (on(body, QStringLiteral("watermarkCheck"))) {
        target.insert(QStringLiteral("watermarkType"), body.value(QStringLiteral("watermarkType")).toInt(1));
        target.insert(QStringLiteral("watermarkOpacity"), body.value(QStringLiteral("watermarkOpacity")).toInt(30));
        // Three cases: a watermark in the body replaces the stored one, a body without it fills a
        // stored null with the default picture, and otherwise the stored picture stays.
        if (body.contains(QStringLiteral("watermark")))
            target.insert(QStringLiteral("watermark"), pictureAddress(body.value(QStringLiteral("watermark"))));
        else if (target.value(QStringLiteral("watermark")).isNull())
            target.insert(QStringLiteral("watermark"),
                          DevServer::currentOrigin() + QStringLiteral("/img/image/default_watermark-400x160-.png"));
    } else {
        // Only the picture is cleared; type and opacity keep their last values for the next time
        // the watermark is switched on.
        target.insert(QStringLiteral("watermark"), QJsonValue());
    }
    // Off is stored as an empty string, while on without a usable name is stored as null.
    target.insert(QStringLiteral("music"), on(body, QStringLiteral("musicCheck"))
                                               ? textOrNull(body.value(QStringLiteral("music")))
                                               : QJsonValue(QString()));
}

// The schedule finds a project's plan through the plan's "project" summary:
// binding and unbinding keep it in step with the project's "planId".
void bindPlanSummary(qint64 planId, const QJsonObject *project)
{
    QJsonArray &plans = DevBusiness::instance().plans;
    const qint64 projectId = project ? project->value(QStringLiteral("id")).toInteger() : 0;
    for (qsizetype i = 0; i < plans.size(); ++i) {
        QJsonObject plan = plans.at(i).toObject();
        // A plan without a project gives an empty object here, so its id reads as 0.
        const qint64 boundTo = plan.value(QStringLiteral("project")).toObject().value(QStringLiteral("id")).toInteger();
        const bool thisPlan = plan.value(QStringLiteral("id")).toInteger() == planId;
        // Say project 5 moves from plan 1 to plan 2: plan 2 gets the summary, plan 1 still names
        // project 5 and is cleared, and plan 3, bound to project 8, is skipped.
        if (thisPlan && project) {
            plan.insert(
                QStringLiteral("project"),
                QJsonObject{{QStringLiteral("id"), projectId},
                            {QStringLiteral("title"), project->value(QStringLiteral("title"))},
                            {QStringLiteral("cover"), project->value(QStringLiteral("cover"))},
                            {QStringLiteral("status"), project->value(QStringLiteral("status"))},
                            {QStringLiteral("statusRemoved"), project->value(QStringLiteral("statusRemoved"))}});
        } else if (thisPlan || (project && boundTo == projectId)) {
            plan.insert(QStringLiteral("project"), QJsonValue()); // a project keeps one plan at most
        } else {
            continue;
        }
        // The array hands out a copy of the plan, so the change counts only once it is written
        // back.
        plans[i] = plan;
    }
}

// Returns copies in stored order, with true for the recycle bin and false for the rest. Since the
// result is separate from the store, a caller may delete projects while walking it. A project
// without the flag counts as not removed.
QList<QJsonObject> listed(bool removed)
{
    QList<QJsonObject> out;
    for (const QJsonObject &p : std::as_const(data().projects)) {
        if ((p.value(QStringLiteral("statusRemoved")).toInteger() == 1) == removed)
            out.append(p);
    }
    return out;
}

} // namespace

DEV_ROUTES(project)
{
    server.route("GET", QStringLiteral("/project/info"), [](const DevRequest &r) {
        const QJsonObject *p = data().project(r.queryInt(QStringLiteral("id")));
        return p ? devOk(*p) : devFail(QStringLiteral("0101"), kNoProject);
    });

    // Newest first; the filter 2 ("待选片") takes statuses 1 and 2.
    server.route("GET", QStringLiteral("/project/list/search"), [](const DevRequest &r) {
        const QString keyword = r.query(QStringLiteral("keyword")).trimmed();
        const qint64 status = r.queryInt(QStringLiteral("status"));
        QList<QJsonObject> list;
        for (const QJsonObject &p : listed(false)) {
            const qint64 s = p.value(QStringLiteral("status")).toInteger();
            // Status 0 means no filter. Filter 2 also lets status 1 through, but filter 1 does not
            // let 2 through.
            const bool statusFits = status == 0 || s == status || (status == 2 && s == 1);
            // An empty keyword is contained in any title, so a search without one filters by
            // status alone.
            if (statusFits && p.value(QStringLiteral("title")).toString().contains(keyword, Qt::CaseInsensitive))
                list.append(p);
        }
        // Sorting comes before paging so that pages follow on from each other; projects with equal
        // times keep their stored order.
        std::stable_sort(list.begin(), list.end(),
                         [](const QJsonObject &a, const QJsonObject &b) { return created(a) > created(b); });
        return devOk(page(list, r, 20));
    });

    server.route("GET", QStringLiteral("/project/names"), [](const DevRequest &) {
        QJsonArray names;
        for (const QJsonObject &p : listed(false))
            names.append(p.value(QStringLiteral("title")));
        return devOk(names);
    });

    server.route("GET", QStringLiteral("/project/list/removed"), [](const DevRequest &r) {
        QList<QJsonObject> list = listed(true);
        std::stable_sort(list.begin(), list.end(), [](const QJsonObject &a, const QJsonObject &b) {
            return a.value(QStringLiteral("lastUpdateTime")).toInteger() >
                   b.value(QStringLiteral("lastUpdateTime")).toInteger();
        });
        return devOk(page(list, r, 20));
    });

    server.route("POST", QStringLiteral("/project/create"), [](const DevRequest &r) {
        const QJsonObject body = r.body();
        const QString title = body.value(QStringLiteral("title")).toString().trimmed();
        if (title.isEmpty())
            return devFail(QStringLiteral("0201"), QStringLiteral("项目名称不能为空"));
        DevData &d = data();
        // The new id is one above the highest in the store, and at least 1001. Projects in the
        // recycle bin are still in that list, so their ids are not handed out again while they can
        // be restored. With 1007 as the highest, the next is 1008.
        qint64 id = 1000;
        for (const QJsonObject &p : std::as_const(d.projects))
            id = std::max(id, p.value(QStringLiteral("id")).toInteger());
        ++id;
        const qint64 now = DevData::nowMs();
        // "createTime" is text while "lastUpdateTime" is a number. Sorting by creation therefore
        // goes through created(), and the recycle bin reads its time directly.
        QJsonObject p{{QStringLiteral("id"), id},
                      {QStringLiteral("photogId"), 10086},
                      {QStringLiteral("title"), title},
                      {QStringLiteral("cover"), QString()},
                      {QStringLiteral("password"), QJsonValue()},
                      {QStringLiteral("limit"), QJsonValue()},
                      {QStringLiteral("orderType"), 1},
                      {QStringLiteral("mode"), 1},
                      {QStringLiteral("watermarkType"), 1},
                      {QStringLiteral("watermarkOpacity"), 30},
                      {QStringLiteral("downEnable"), 0},
                      {QStringLiteral("negativeDnUrl"), QJsonValue()},
                      {QStringLiteral("negativePwd"), QJsonValue()},
                      {QStringLiteral("negativePrice"), QJsonValue()},
                      {QStringLiteral("finalPrice"), 0},
                      {QStringLiteral("status"), 1},
                      {QStringLiteral("statusRemoved"), 0},
                      {QStringLiteral("statusLocked"), 0},
                      {QStringLiteral("statusNegative"), 0},
                      {QStringLiteral("statusFinal"), 0},
                      {QStringLiteral("captureTimes"), 0},
                      {QStringLiteral("lastUpdateTime"), now},
                      {QStringLiteral("createTime"), QString::number(now)}};
        // New projects start from the global preset.
        const QJsonObject &preset = d.projectSetting;
        // Values are copied, so saving the global preset later does not alter projects that
        // already exist.
        for (const QString &key :
             {QStringLiteral("watermark"), QStringLiteral("statusCapture"), QStringLiteral("statusRemark"),
              QStringLiteral("tags"), QStringLiteral("basicServiceNum"), QStringLiteral("addServiceType"),
              QStringLiteral("addServicePrice"), QStringLiteral("music")})
            p.insert(key, preset.value(key));
        // A null in the preset leaves the type 1 set above in place; the opacity below keeps its
        // 30 in the same way.
        if (!preset.value(QStringLiteral("watermarkType")).isNull())
            p.insert(QStringLiteral("watermarkType"), preset.value(QStringLiteral("watermarkType")));
        if (!preset.value(QStringLiteral("watermarkOpacity")).isNull())
            p.insert(QStringLiteral("watermarkOpacity"), preset.value(QStringLiteral("watermarkOpacity")));
        // A project with no music carries an empty string, the same form applySettings() writes
        // when music is off.
        if (p.value(QStringLiteral("music")).isNull())
            p.insert(QStringLiteral("music"), QString());
        if (body.contains(QStringLiteral("planId")))
            p.insert(QStringLiteral("planId"), idOf(body, QStringLiteral("planId")));
        // The project has to be in the store before the calls below, which work by its id.
        d.projects.append(p);
        d.shuffleSeeds.insert(id, QRandomGenerator::global()->generate());
        d.recount(id);
        d.addLog(id, QStringLiteral("创建项目"), QStringLiteral("项目「%1」已创建").arg(title));
        // Read back from the store, because the local object was copied into the list and does not
        // see changes made since.
        return devOk(*d.project(id));
    });

    server.route("POST", QStringLiteral("/project/rename"), [](const DevRequest &r) {
        const QJsonObject body = r.body();
        QJsonObject *p = data().project(idOf(body));
        if (!p)
            return devFail(QStringLiteral("0101"), kNoProject);
        const QString title = body.value(QStringLiteral("title")).toString().trimmed();
        // Both checks come before the first write, so a refused rename leaves the title and the
        // update time as they were.
        if (title.isEmpty())
            return devFail(QStringLiteral("0201"), QStringLiteral("项目名称不能为空"));
        p->insert(QStringLiteral("title"), title);
        touch(p);
        return devOk(*p);
    });

    // Into the recycle bin and back.
    for (const bool removing : {true, false}) {
        // One loop registers both routes. The flag is captured by value, since the loop variable
        // is gone by the time a request arrives.
        server.route("POST", removing ? QStringLiteral("/project/remove") : QStringLiteral("/project/remove/undo"),
                     [removing](const DevRequest &r) {
                         QJsonObject *p = data().project(idOf(r.body()));
                         if (!p)
                             return devFail(QStringLiteral("0101"), kNoProject);
                         p->insert(QStringLiteral("statusRemoved"), removing ? 1 : 0);
                         touch(p);
                         return devOk(*p);
                     });
    }

    server.route("POST", QStringLiteral("/project/remove/forever"), [](const DevRequest &r) {
        const qint64 id = idOf(r.body());
        if (!data().project(id))
            return devFail(QStringLiteral("0101"), kNoProject);
        data().removeProject(id);
        return devOk(true);
    });

    server.route("POST", QStringLiteral("/project/remove/all/forever"), [](const DevRequest &) {
        // Walks the copies from listed(), because removing from the project list while iterating
        // over it would invalidate the loop.
        for (const QJsonObject &p : listed(true))
            data().removeProject(p.value(QStringLiteral("id")).toInteger());
        return devOk(true);
    });

    server.route("GET", QStringLiteral("/project/global/setting"),
                 [](const DevRequest &) { return devOk(data().projectSetting); });

    server.route("POST", QStringLiteral("/project/global/setting/save/v2"), [](const DevRequest &r) {
        // Changes the preset in place with the same rules as a project's own settings. It takes
        // effect for projects created from now on.
        applySettings(data().projectSetting, r.body());
        return devOk(data().projectSetting);
    });

    server.route("POST", QStringLiteral("/project/setting/save"), [](const DevRequest &r) {
        const QJsonObject body = r.body();
        QJsonObject *p = data().project(idOf(body));
        if (!p)
            return devFail(QStringLiteral("0101"), kNoProject);
        // From status 3 on the picks are submitted, so settings are frozen; statuses 1 and 2 pass.
        // The refusal comes before any write, which avoids a half-saved project.
        if (p->value(QStringLiteral("status")).toInteger() > 2)
            return devFail(QStringLiteral("0301"), QStringLiteral("客户已提交选片，无法修改设置"));
        applySettings(*p, body);
        // Unlike the switches, the mode is left as it is when the body does not carry it.
        if (body.contains(QStringLiteral("mode")))
            p->insert(QStringLiteral("mode"), body.value(QStringLiteral("mode")).toInt(1));
        const bool down = on(body, QStringLiteral("downEnable"));
        p->insert(QStringLiteral("downEnable"), down ? 1 : 0);
        // With downloads off, price, address and password are all cleared. With downloads on, the
        // price is stored as sent, and a missing one removes the key, as inserting an undefined
        // value does in QJsonObject.
        p->insert(QStringLiteral("negativePrice"), down ? body.value(QStringLiteral("negativePrice")) : QJsonValue());
        p->insert(QStringLiteral("negativeDnUrl"),
                  down ? textOrNull(body.value(QStringLiteral("negativeDnUrl"))) : QJsonValue());
        p->insert(QStringLiteral("negativePwd"),
                  down ? textOrNull(body.value(QStringLiteral("negativePwd"))) : QJsonValue());
        // No final price is stored as 0, not as null like the download price.
        p->insert(QStringLiteral("finalPrice"),
                  on(body, QStringLiteral("finalCheck")) ? body.value(QStringLiteral("finalPrice")).toInteger() : 0);
        touch(p);
        data().addLog(idOf(body), QStringLiteral("修改设置"), QStringLiteral("项目设置已更新"));
        return devOk(*p);
    });

    server.route("GET", QStringLiteral("/project/users"), [](const DevRequest &r) {
        QJsonArray out;
        // value() gives an empty list for an unknown project, so the answer is an empty array
        // rather than an error.
        for (const QJsonObject &u : data().pickers.value(r.queryInt(QStringLiteral("id"))))
            out.append(u);
        return devOk(out);
    });

    server.route("POST", QStringLiteral("/project/user/remove"), [](const DevRequest &r) {
        const QJsonObject body = r.body();
        // Indexing returns a reference, so the erase below works on the stored list. An unknown
        // project gets an empty list, and removing an absent picker still answers true.
        QList<QJsonObject> &list = data().pickers[idOf(body, QStringLiteral("pid"))];
        const qint64 uid = idOf(body, QStringLiteral("uid"));
        list.erase(std::remove_if(
                       list.begin(), list.end(),
                       [uid](const QJsonObject &u) {
                           return u.value(QStringLiteral("user")).toObject().value(QStringLiteral("id")).toInteger() ==
                                  uid;
                       }),
                   list.end());
        return devOk(true);
    });

    server.route("POST", QStringLiteral("/project/chief/set"), [](const DevRequest &r) {
        const QJsonObject body = r.body();
        const qint64 uid = idOf(body, QStringLiteral("uid"));
        for (QJsonObject &u : data().pickers[idOf(body, QStringLiteral("pid"))]) {
            // The loop sets the flag on one side and clears it on the other, so the former chief
            // loses it in the same pass. If the uid matches nobody, the project is left without a
            // chief.
            const bool chief =
                u.value(QStringLiteral("user")).toObject().value(QStringLiteral("id")).toInteger() == uid;
            u.insert(QStringLiteral("isChief"), chief ? 1 : 0);
        }
        return devOk(true);
    });

    server.route("POST", QStringLiteral("/project/cover/set"), [](const DevRequest &r) {
        const QJsonObject body = r.body();
        QJsonObject *p = data().project(idOf(body, QStringLiteral("pid")));
        if (!p)
            return devFail(QStringLiteral("0101"), kNoProject);
        p->insert(QStringLiteral("cover"), body.value(QStringLiteral("cover")).toString());
        return devOk(true);
    });

    // A plan is bound to one project at most.
    server.route("POST", QStringLiteral("/project/plan/bind"), [](const DevRequest &r) {
        const QJsonObject body = r.body();
        const qint64 planId = idOf(body, QStringLiteral("planId"));
        QJsonObject *p = data().project(idOf(body));
        if (!p)
            return devFail(QStringLiteral("0101"), kNoProject);
        // The plan is taken away from whichever project holds it, this one included, so this must
        // run before the insert below or the new binding would be stripped again.
        for (QJsonObject &other : data().projects) {
            if (other.value(QStringLiteral("planId")).toInteger() == planId)
                other.remove(QStringLiteral("planId"));
        }
        p->insert(QStringLiteral("planId"), planId);
        // The other half of the binding. Without it the schedule would still show the plan as free
        // or under its former project.
        bindPlanSummary(planId, p);
        return devOk(true);
    });

    server.route("POST", QStringLiteral("/project/plan/bind/undo"), [](const DevRequest &r) {
        const QJsonObject body = r.body();
        QJsonObject *p = data().project(idOf(body));
        if (!p)
            return devFail(QStringLiteral("0101"), kNoProject);
        // Unbinds only when the named plan is the one the project holds. If it holds plan 4 and
        // the request names 7, nothing changes and the answer is false.
        const bool bound = p->value(QStringLiteral("planId")).toInteger() == idOf(body, QStringLiteral("planId"));
        if (bound) {
            p->remove(QStringLiteral("planId"));
            bindPlanSummary(idOf(body, QStringLiteral("planId")), nullptr);
        }
        return devOk(bound);
    });

    server.route("POST", QStringLiteral("/project/reorder"), [](const DevRequest &r) {
        const QJsonObject body = r.body();
        const qint64 id = idOf(body, QStringLiteral("pid"));
        QJsonObject *p = data().project(id);
        if (!p)
            return devFail(QStringLiteral("0101"), kNoProject);
        const qint64 orderType = body.value(QStringLiteral("orderType")).toInteger(1);
        p->insert(QStringLiteral("orderType"), orderType);
        // Order 3 is the shuffled one. A new seed is drawn only when forced, so switching to
        // another order and back keeps the same seed.
        if (orderType == 3 && body.value(QStringLiteral("force")).toInt() == 1)
            data().shuffleSeeds.insert(id, QRandomGenerator::global()->generate());
        return devOk(true);
    });

    // Back to picking; the basic number grows to what was already picked.
    server.route("POST", QStringLiteral("/project/status/reset"), [](const DevRequest &r) {
        const qint64 id = idOf(r.body(), QStringLiteral("pid"));
        QJsonObject *p = data().project(id);
        if (!p)
            return devFail(QStringLiteral("0101"), kNoProject);
        const qint64 picked = p->value(QStringLiteral("draftPhotoSelectCount")).toInteger();
        // With a basic number of 10 and 14 picked it becomes 14; with 20 it stays 20. A null basic
        // number reads as 0, so the picked count replaces it.
        if (p->value(QStringLiteral("basicServiceNum")).toInteger() < picked)
            p->insert(QStringLiteral("basicServiceNum"), picked);
        data().setStatus(id, 2);
        data().addLog(id, QStringLiteral("重置为待选片"), QStringLiteral("客户可重新提交选片"));
        return devOk(true);
    });

    server.route("POST", QStringLiteral("/project/status/submit"), [](const DevRequest &r) {
        const qint64 id = idOf(r.body(), QStringLiteral("pid"));
        QJsonObject *p = data().project(id);
        if (!p)
            return devFail(QStringLiteral("0101"), kNoProject);
        // Submitting nothing is refused before the status moves, so the project stays open for
        // picking.
        if (p->value(QStringLiteral("draftPhotoSelectCount")).toInteger() == 0)
            return devFail(QStringLiteral("0302"), QStringLiteral("尚未选择任何照片"));
        data().setStatus(id, 3);
        data().addLog(id, QStringLiteral("现场选片提交"),
                      QStringLiteral("摄影师代客户提交了 %1 张照片")
                          .arg(p->value(QStringLiteral("draftPhotoSelectCount")).toInteger()));
        return devOk(true);
    });

    server.route("POST", QStringLiteral("/project/unlock"), [](const DevRequest &r) {
        const qint64 id = idOf(r.body());
        QJsonObject *p = data().project(id);
        if (!p)
            return devFail(QStringLiteral("0101"), kNoProject);
        p->insert(QStringLiteral("statusLocked"), 0);
        data().addLog(id, QStringLiteral("解除锁定"), QStringLiteral("项目已解锁"));
        return devOk(true);
    });

    server.route("GET", QStringLiteral("/project/logs"), [](const DevRequest &r) {
        // The newest page size differs from the project lists: 50 entries unless the request sets
        // a limit. An unknown project gives an empty page.
        return devOk(page(data().logs.value(r.queryInt(QStringLiteral("id"))), r, 50));
    });

    // Sharing: stores the password and the limit; a new project is now open for picking.
    server.route("POST", QStringLiteral("/project/qr/code"), [](const DevRequest &r) {
        const QJsonObject body = r.body();
        const qint64 id = idOf(body);
        QJsonObject *p = data().project(id);
        if (!p)
            return devFail(QStringLiteral("0101"), kNoProject);
        // Sharing again replaces both values, so a request without a password or a limit clears
        // the earlier one.
        p->insert(QStringLiteral("password"), textOrNull(body.value(QStringLiteral("pwd"))));
        p->insert(QStringLiteral("limit"),
                  body.contains(QStringLiteral("limit")) ? body.value(QStringLiteral("limit")) : QJsonValue());
        // Only a project at status 1 is moved on. Sharing one that is already submitted does not
        // reopen it.
        if (p->value(QStringLiteral("status")).toInteger() == 1)
            data().setStatus(id, 2);
        data().addLog(id, QStringLiteral("分享选片"), QStringLiteral("已生成选片二维码"));
        const QString link = DevServer::currentOrigin() + QStringLiteral("/h5/pick?pid=%1").arg(id);
        const int width = int(body.value(QStringLiteral("width")).toInteger(720));
        // "mini" is a code picture made from the link with a "mini:" prefix, while "mp" is the
        // plain link as text. The picture width is 720 unless the body gives another.
        return devOk(QJsonObject{{QStringLiteral("mini"), DevCodes::codePicture(QStringLiteral("mini:") + link, width)},
                                 {QStringLiteral("mp"), link}});
    });

    server.route("POST", QStringLiteral("/project/filter/do"), [](const DevRequest &r) {
        const qint64 id = idOf(r.body());
        QJsonObject *p = data().project(id);
        if (!p)
            return devFail(QStringLiteral("0101"), kNoProject);
        // Only a submitted project moves on, from 3 to 4. In another status the log entry is still
        // written and the answer is still true.
        if (p->value(QStringLiteral("status")).toInteger() == 3)
            data().setStatus(id, 4);
        data().addLog(id, QStringLiteral("完成分片"), QStringLiteral("选片已分到“已分片”文件夹"));
        return devOk(true);
    });

    server.route("GET", QStringLiteral("/music/list"), [](const DevRequest &) { return devOk(data().music); });
    // Any path below the prefix gets the same silent WAV, so players can load a track without real
    // music files on disk.
    server.rawPrefix(QStringLiteral("/media/music/"), [](const MiniHttp::Request &) {
        return MiniHttp::Response{200, DevCodes::silentWav(), "audio/wav"};
    });
}
