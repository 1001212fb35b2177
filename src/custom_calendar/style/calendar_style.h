#pragma once

#include "widget/theme.h"

#include <QColor>
#include <QFont>

// Text styles and colours of the calendar control, from the program's theme.
namespace CalendarStyle {

// The week-day labels of the header.
[[nodiscard]] inline QFont topWeekTextStyle()
{
    return Theme::font(12);
}
inline constexpr QColor topWeekTextColor = Theme::textMuted;

// The plain day cell.
[[nodiscard]] inline QFont dayNumberStyle()
{
    return Theme::font(14, QFont::DemiBold);
}
[[nodiscard]] inline QFont dayLabelStyle()
{
    return Theme::font(10, QFont::DemiBold);
}
inline constexpr QColor dayBg{0x22, 0x22, 0x22};
inline constexpr QColor otherMonthDayBg{0x00, 0x00, 0x00};
inline constexpr QColor dayText = Theme::textPrimary;
inline constexpr QColor dayLabelText = Theme::textMuted;
// A solar term or festival stands out from the lunar day.
inline constexpr QColor festivalText = Theme::accent;
inline constexpr QColor selectedBorder = Theme::textPrimary;
inline constexpr QColor hoverBorder{0xFF, 0xFF, 0xFF, 0x4D}; // 30 %
// Cells leave this much free to their right and below: the grid's gaps.
inline constexpr int kCellGap = 5;
inline constexpr int kCellPadding = 10;

} // namespace CalendarStyle
