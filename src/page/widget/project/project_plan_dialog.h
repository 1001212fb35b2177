#pragma once

#include "model/plan.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class ProjectDetailController;

// "档期计划": the plan bound to a project, in brief, with "解除绑定".
class ProjectPlanDialog final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProjectPlanDialog)
public:
    explicit ProjectPlanDialog(ProjectDetailController *controller, QWidget *parent = nullptr);

    // Opens the dialog for the controller's bound plan (nothing without one).
    static void open(ProjectDetailController *controller);

    QCoro::Task<> unbind();

private:
    QPointer<ProjectDetailController> m_controller;
    Plan m_plan;
};
