#pragma once

// Fixed values of the calendar control.
namespace CalendarConstants {

// The months the control pages through, and the selectable days.
inline constexpr int kMinYear = 1971;
inline constexpr int kMaxYear = 2055;
inline constexpr int kMinYearMonth = 1;
inline constexpr int kMaxYearMonth = 12;
inline constexpr int kMinSelectYear = 1971, kMinSelectMonth = 1, kMinSelectDay = 1;
inline constexpr int kMaxSelectYear = 2055, kMaxSelectMonth = 12, kMaxSelectDay = 30;
inline constexpr int kMaxMultiSelectCount = 9999;

// Layout defaults: the side of a day cell and the space between grid rows.
inline constexpr int kItemSize = 135;
inline constexpr int kVerticalSpacing = 0;
inline constexpr int kWeekBarHeight = 40;
inline constexpr int kColumns = 7;
inline constexpr int kRows = 6;

// The month area follows a change of the row count in this time.
inline constexpr int kHeightAnimationMs = 500;

// The day a month page is left on when the selected day is in another month.
inline constexpr int kDefaultDayOfMonth = 15;

} // namespace CalendarConstants
