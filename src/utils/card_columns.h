#pragma once

// The column count of the card grids of the list panes (projects,
// portfolios, packages) for a window `windowWidth` logical pixels wide:
// 3 up to 1246, then one more every 247 pixels, at most 8.
namespace CardColumns {

[[nodiscard]] constexpr int forWindowWidth(int windowWidth)
{
    constexpr int kBounds[] = {1246, 1493, 1740, 1987, 2234};
    int columns = 3;
    for (const int bound : kBounds) {
        if (windowWidth <= bound)
            return columns;
        ++columns;
    }
    return columns;
}

} // namespace CardColumns
