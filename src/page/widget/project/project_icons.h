#pragma once

#include "iconfont/icon_names.h"
#include "page/widget/custom/kit_icon.h"

#include <QColor>
#include <QString>

namespace ProjectIcons {

// A colour as the icon set's colour text ("rgba(255,255,255,0.5)").
[[nodiscard]] QString colorText(const QColor &color);

// A circular arrow (refresh), drawn in the control's tint.
[[nodiscard]] KitIcon refresh();

} // namespace ProjectIcons
