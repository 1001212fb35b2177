#pragma once

#include "iconfont/icon_names.h"

#include <QImage>

// Icons the window draws before its first frame, drawn at build time by the
// program's own drawing (render(), tools/iconraster) at the pixel ratios a
// screen commonly has, so the start does not parse and draw their SVG. The
// pictures are the very pixels render() gives; any other size is drawn at
// run time as before.
namespace iconfont {

struct RasterWanted
{
    IconNames name;
    int logicalSize; // the square's side in logical pixels, as the page asks for it
};
// The sign-in page's slogan (LoginLeft::kSloganSize).
inline constexpr RasterWanted kRasterWanted[] = {
    {IconNames::a_sheyingshidexinpengyouyizhanshixuanpianshenqi, 100},
};
inline constexpr double kRasterRatios[] = {1.0, 1.25, 1.5, 2.0};

// The icon in its own colours drawn at build time in a square of `side`
// device pixels (ARGB32, premultiplied), over the program's own bytes; null
// when it was not drawn at that size.
[[nodiscard]] QImage rastered(IconNames name, int side);

} // namespace iconfont
