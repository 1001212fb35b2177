#pragma once

#include "iconfont/icon_names.h"
#include "page/widget/custom/kit_icon.h"

// An icon of the set as a kit icon, drawn wholly in the tint the control gives.
[[nodiscard]] KitIcon tintedIcon(IconNames name);
