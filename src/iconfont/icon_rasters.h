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
    int logicalSize;   // the square's side in logical pixels, as the page asks for it
    const char *color; // as the page gives it; empty: the icon's own colours
};
// The sign-in page's slogan (LoginLeft::kSloganSize), and the window buttons
// of every page's title bar at rest (WindowButtons::kIconSize, dimmed white).
inline constexpr char kWindowButtonColor[] = "rgba(255,255,255,0.5)";
inline constexpr RasterWanted kRasterWanted[] = {
    {IconNames::a_sheyingshidexinpengyouyizhanshixuanpianshenqi, 100, ""},
    {IconNames::zuixiaohua_windowsbeifen, 13, kWindowButtonColor},
    {IconNames::zuidahua_windows_2, 13, kWindowButtonColor},
    {IconNames::zuidahua_windowsbeifen, 13, kWindowButtonColor},
    {IconNames::guanbi_windowsbeifen, 13, kWindowButtonColor},
};
inline constexpr double kRasterRatios[] = {1.0, 1.25, 1.5, 2.0};

// The icon in `color` (empty: its own colours) drawn at build time in a
// square of `side` device pixels (ARGB32, premultiplied), over the program's
// own bytes; null when it was not drawn so.
[[nodiscard]] QImage rastered(IconNames name, const QString &color, int side);

} // namespace iconfont
