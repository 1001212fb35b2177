/*
 * Looks up one plan, by its own id or by the project bound to it; both ways reduce the reply to an
 * optional Plan.
 */
#include "service/plan_service.h"

QCoro::Task<std::optional<Plan>> PlanService::getInfo(qint64 id)
{
    const Query query{{QStringLiteral("id"), id}};
    const QJsonObject reply = co_await getData(QStringLiteral("/plan/info"), query);
    co_return Reduce::record<Plan>(reply);
}

QCoro::Task<std::optional<Plan>> PlanService::findByProject(qint64 projectId)
{
    const Query query{{QStringLiteral("projectId"), projectId}};
    const QJsonObject reply = co_await getData(QStringLiteral("/plan/info/project"), query);
    co_return Reduce::record<Plan>(reply);
}
