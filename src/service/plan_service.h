#pragma once

#include "model/plan.h"
#include "service/base_service.h"

// Single plans: by id and by bound project (a day's plans: ScheduleService).
class PlanService final : public BaseService
{
public:
    static QCoro::Task<std::optional<Plan>> getInfo(qint64 id);
    static QCoro::Task<std::optional<Plan>> findByProject(qint64 projectId);
};
