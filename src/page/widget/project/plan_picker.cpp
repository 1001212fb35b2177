#include "page/widget/project/plan_picker.h"

namespace PlanPicker {

namespace {
Chooser &chooser()
{
    static Chooser c;
    return c;
}
} // namespace

void install(Chooser c)
{
    chooser() = std::move(c);
}

QCoro::Task<std::optional<Plan>> choose()
{
    const Chooser c = chooser();
    if (!c)
        co_return std::nullopt;
    co_return co_await c();
}

} // namespace PlanPicker
