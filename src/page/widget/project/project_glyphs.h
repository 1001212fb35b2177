#pragma once

#include "page/widget/custom/kit_icon.h"

// Line glyphs of the project views that the icon set has no art for, drawn in
// the tint the control gives.
namespace ProjectGlyphs {

[[nodiscard]] KitIcon lock();
[[nodiscard]] KitIcon refresh();
[[nodiscard]] KitIcon calendar();
[[nodiscard]] KitIcon clock();
// The marker of a plan bound to a project: two links of a chain.
[[nodiscard]] KitIcon link();

} // namespace ProjectGlyphs
