/*
 * Loads the plans of one day and keeps the plan picked among them. changeDay() stores the day and
 * loadPlans() fetches its plans, taking a ticket so that only the latest of overlapping loads
 * stores its reply. The choice is held as a copy apart from the list, which is why replacing the
 * list does not lose it.
 */
#include "controller/project/plan_select_controller.h"

#include "platform/clock.h"
#include "service/schedule_service.h"

#include <QDateTime>
#include <QPointer>

namespace {

qint64 midnightMs(const QDate &day)
{
    // QDateTime without a zone means local time, so this is the start of the user's own day, not
    // of the UTC day.
    return QDateTime(day, QTime(0, 0)).toMSecsSinceEpoch();
}

} // namespace

PlanSelectController::PlanSelectController(QObject *view, std::optional<Plan> given)
    : Controller(view)
    , m_given(std::move(given))
{
    setContext(view);
}

QCoro::Task<> PlanSelectController::changeDay(QDate day)
{
    m_day = day;
    co_await loadPlans();
}

QCoro::Task<> PlanSelectController::loadPlans()
{
    m_loading = true;
    if (!m_day)
        m_day = m_given ? QDateTime::fromMSecsSinceEpoch(m_given->time).date() : Clock::instance().now().date();
    // If a load with ticket 1 is still waiting when another day takes ticket 2, the reply to 1 is
    // dropped and m_loading stays true until the reply to 2 arrives.
    const quint64 ticket = ++m_ticket;
    update();
    QPointer<PlanSelectController> self(this);
    QList<Plan> plans = co_await ScheduleService::getPlanListByDay(midnightMs(*m_day));
    // Gone, or another day was asked for meanwhile: that reply is not this day's.
    if (!self || ticket != self->m_ticket)
        co_return;
    self->m_plans = std::move(plans);
    if (self->m_given) {
        for (const Plan &plan : std::as_const(self->m_plans)) {
            if (plan.id == self->m_given->id)
                self->m_selected = plan;
        }
    }
    self->m_loading = false;
    Q_EMIT self->plansLoaded();
    self->update();
}

void PlanSelectController::tapPlan(const Plan &plan)
{
    // Checked before the status, so a plan that is both bound and ended gives only this message.
    if (plan.project) {
        shell().notify(context(),
                       {.title = QStringLiteral("该计划已有关联的项目"), .severity = Shell::Severity::Warning});
        return;
    }
    if (plan.status == 2) {
        shell().notify(context(), {.title = QStringLiteral("该计划已结束"), .severity = Shell::Severity::Warning});
        return;
    }
    // Compared by id, since a reload makes new Plan objects for the same plans.
    if (m_selected && m_selected->id == plan.id)
        m_selected.reset();
    else
        m_selected = plan;
    update();
}
