#pragma once

#include "page/widget/custom/kit_icon.h"

// Line glyphs of the schedule that the icon set has no art for, drawn in the
// tint the control gives.
namespace ScheduleGlyphs {

// A sheet of cells (the spreadsheet export).
[[nodiscard]] KitIcon sheet();
// A circled "i".
[[nodiscard]] KitIcon info();
[[nodiscard]] KitIcon pencil();
[[nodiscard]] KitIcon bin();
// Two stacked pages.
[[nodiscard]] KitIcon copy();
[[nodiscard]] KitIcon plus();
// A day opened or closed: a circle, crossed when closing.
[[nodiscard]] KitIcon dayOpen(bool closing);

} // namespace ScheduleGlyphs
