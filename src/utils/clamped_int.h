#pragma once

// A number that came from outside (a preference in the store, a value in a
// reply) as an int within [lo, hi]. It is clamped while still a double:
// converting a double that int cannot hold is undefined, and a damaged file
// may hold 1e300. Not a number gives `lo`. Within the range the fraction is
// dropped, as int() drops it.
[[nodiscard]] constexpr int clampedInt(double value, int lo, int hi)
{
    if (!(value > lo)) // NaN too
        return lo;
    if (value >= hi)
        return hi;
    return int(value);
}
