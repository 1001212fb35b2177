#pragma once

#include "model/plan.h"

#include <QCoroTask>

#include <functional>
#include <optional>

// How the project drawer asks for a plan to bind: the plan picker dialog,
// unless a test installs a chooser of its own.
namespace PlanPicker {

using Chooser = std::function<QCoro::Task<std::optional<Plan>>()>;

void install(Chooser chooser);
// The chosen plan, or nothing (cancelled).
QCoro::Task<std::optional<Plan>> choose();

} // namespace PlanPicker
