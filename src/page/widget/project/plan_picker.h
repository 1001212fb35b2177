#pragma once

#include "model/plan.h"

#include <QCoroTask>

#include <functional>
#include <optional>

// How the project drawer asks for a plan to bind: the schedule's plan picker
// is installed here by whoever owns it, so the drawer does not depend on it.
namespace PlanPicker {

using Chooser = std::function<QCoro::Task<std::optional<Plan>>()>;

void install(Chooser chooser);
// The chosen plan, or nothing (cancelled, or no picker installed).
QCoro::Task<std::optional<Plan>> choose();

} // namespace PlanPicker
