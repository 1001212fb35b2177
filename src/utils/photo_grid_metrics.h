#pragma once

// The column count and card width of the photo grids, which follow one
// slider position (0..100) per page.
namespace PhotoGridMetrics {

inline constexpr int kMinColumns = 2;
inline constexpr int kMaxColumns = 8;
// How far one Ctrl + wheel event moves the slider.
inline constexpr int kWheelStep = 17;

// The slider position as a column count: a larger position, fewer and larger cards.
[[nodiscard]] int columnNumFor(int position);
// The slider position after one Ctrl + wheel event: towards the user gives
// more and smaller columns.
[[nodiscard]] int wheelPosition(int position, bool towardsUser);
// The width of one card in a grid `available` wide (padding included) with
// `columns` columns: 25 of padding each side and 10 per gap.
[[nodiscard]] double itemWidth(int available, int columns);

} // namespace PhotoGridMetrics
