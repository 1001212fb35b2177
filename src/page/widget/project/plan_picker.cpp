/*
 * Keeps one replaceable chooser for the whole process; installing an empty one brings the dialog
 * back.
 */
#include "page/widget/project/plan_picker.h"

#include "page/widget/project/plan_select_dialog.h"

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
    // A copy in the coroutine's frame, so an install() during the wait cannot destroy the function
    // being awaited.
    const Chooser c = chooser();
    if (!c)
        co_return co_await PlanSelectDialog::open(std::nullopt); // the schedule's own picker
    co_return co_await c();
}

} // namespace PlanPicker
