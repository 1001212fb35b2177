#pragma once

#include "page/widget/custom/kit_icon.h"

// Line glyphs of the showcase that the icon set has no art for, drawn in the
// tint the control gives.
namespace ShowcaseGlyphs {

[[nodiscard]] KitIcon eye();    // 查看访客
[[nodiscard]] KitIcon share();  // 分享
[[nodiscard]] KitIcon trash();  // delete
[[nodiscard]] KitIcon pencil(); // edit the profile

} // namespace ShowcaseGlyphs
