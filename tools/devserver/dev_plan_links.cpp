/*
 * Joins plans and projects by scanning the project list anew on every call; nothing here stores a
 * binding. render() and refusal() both go through boundProject(), so the summary shown and the
 * check before binding rest on the same lookup.
 */
#include "dev_plan_links.h"

#include "dev_data.h"
#include "dev_data_business.h"

namespace DevPlanLinks {

// The pointer leads into the shared project list: use it before a project is added or removed,
// which can leave it dangling.
QJsonObject *boundProject(qint64 planId)
{
    // Without this, asking for plan 0 would match a project whose planId reads as 0.
    if (planId <= 0)
        return nullptr;
    for (QJsonObject &p : DevData::instance().projects) {
        if (DevJson::toInt(p.value(QStringLiteral("planId"))) == planId)
            return &p;
    }
    return nullptr;
}

QJsonObject render(QJsonObject plan)
{
    const QJsonObject *p = boundProject(DevJson::toInt(plan.value(QStringLiteral("id"))));
    if (!p) {
        // An explicit null, which also replaces a summary the plan came in with.
        plan.insert(QStringLiteral("project"), QJsonValue());
        return plan;
    }
    plan.insert(QStringLiteral("project"),
                QJsonObject{{QStringLiteral("id"), p->value(QStringLiteral("id"))},
                            {QStringLiteral("title"), p->value(QStringLiteral("title"))},
                            {QStringLiteral("cover"), p->value(QStringLiteral("cover"))},
                            {QStringLiteral("status"), p->value(QStringLiteral("status"))},
                            {QStringLiteral("statusRemoved"), p->value(QStringLiteral("statusRemoved"))}});
    return plan;
}

QJsonArray render(const QJsonArray &plans)
{
    QJsonArray out;
    for (const QJsonValue &v : plans)
        out.append(render(v.toObject()));
    return out;
}

QString refusal(qint64 planId)
{
    const QJsonArray &plans = DevBusiness::instance().plans;
    const int i = DevJson::indexOf(plans, planId);
    if (i < 0)
        return QStringLiteral("计划不存在");
    if (boundProject(planId))
        return QStringLiteral("该计划已有关联的项目");
    if (DevJson::toInt(plans[i].toObject().value(QStringLiteral("status"))) == 2)
        return QStringLiteral("该计划已结束");
    return {};
}

} // namespace DevPlanLinks
