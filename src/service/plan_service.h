#pragma once

#include "model/plan.h"
#include "service/base_service.h"

#include <QList>

// Single plans: by id, by bound project, and a day's plans.
class PlanService final : public BaseService
{
public:
    static QCoro::Task<std::optional<Plan>> getInfo(qint64 id);
    static QCoro::Task<std::optional<Plan>> findByProject(qint64 projectId);
    static QCoro::Task<QList<Plan>> getPlanListByDay(qint64 dayTime);
};
