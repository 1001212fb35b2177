/*
 * Maps a slider position to a column count, and a column count to a card width.
 */
#include "utils/photo_grid_metrics.h"

#include <algorithm>

namespace PhotoGridMetrics {

int columnNumFor(int position)
{
    // Reversed so that larger positions give fewer columns: position 80 leaves 20, hence 3.
    const int v = 100 - position;
    if (v < 14)
        return 2;
    if (v < 30)
        return 3;
    if (v < 44)
        return 4;
    if (v < 59)
        return 5;
    if (v < 73)
        return 6;
    if (v < 87)
        return 7;
    return 8;
}

int wheelPosition(int position, bool towardsUser)
{
    return towardsUser ? std::max(position - kWheelStep, 0) : std::min(position + kWheelStep, 100);
}

double itemWidth(int available, int columns)
{
    const int n = std::max(1, columns);
    // For 1000 wide and 4 columns: (1000 - 50 - 30) / 4 = 230.
    return std::max(1.0, double(available - 50 - 10 * (n - 1)) / n);
}

} // namespace PhotoGridMetrics
