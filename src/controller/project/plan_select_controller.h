#pragma once

#include "controller/controller.h"
#include "model/plan.h"

#include <QCoroTask>
#include <QDate>
#include <QList>

#include <optional>

// The plan picker's state: the day shown, its plans and the one chosen.
// Plans bound to a project or ended cannot be chosen; the choice survives
// moving between days. Owned by the picker, whose view is its context.
class PlanSelectController final : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlanSelectController)
public:
    // `given`: the plan chosen before, whose day shows first (else today).
    PlanSelectController(QObject *view, std::optional<Plan> given);

    [[nodiscard]] std::optional<QDate> day() const { return m_day; }
    [[nodiscard]] const QList<Plan> &plans() const { return m_plans; }
    [[nodiscard]] const std::optional<Plan> &selected() const { return m_selected; }
    [[nodiscard]] bool isLoading() const { return m_loading; }

    // Sets the day and loads its plans.
    QCoro::Task<> changeDay(QDate day);
    QCoro::Task<> loadPlans();
    // A click on a plan: chooses it, or lets it go again; a plan that cannot
    // be chosen says why.
    void tapPlan(const Plan &plan);

signals:
    // Another day's plans are in (the rows are made anew).
    void plansLoaded();

private:
    std::optional<Plan> m_given;
    std::optional<QDate> m_day;
    QList<Plan> m_plans;
    std::optional<Plan> m_selected;
    bool m_loading = true;
    quint64 m_ticket = 0;
};
