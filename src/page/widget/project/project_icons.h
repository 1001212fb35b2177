#pragma once

#include "iconfont/icon_names.h"
#include "page/widget/custom/kit_icon.h"

#include <QColor>
#include <QString>

namespace ProjectIcons {

// A colour as the icon set's colour text ("rgba(255,255,255,0.5)").
[[nodiscard]] QString colorText(const QColor &color);

// An icon of the set drawn in whatever tint the control gives (the
// navigation entries' accent while selected, dimmed otherwise).
[[nodiscard]] KitIcon tinted(IconNames name);

// A circular arrow (refresh), drawn in the control's tint.
[[nodiscard]] KitIcon refresh();

} // namespace ProjectIcons
