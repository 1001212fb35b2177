#pragma once

#include "controller/controller.h"

// The schedule's state (plans, days, settings); for now only its registration by the schedule pane.
class ScheduleController final : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScheduleController)
public:
    ScheduleController() = default;
};
