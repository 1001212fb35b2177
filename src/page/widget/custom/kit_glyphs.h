#pragma once

#include "page/widget/custom/kit_icon.h"

// Small line glyphs the controls draw themselves (chevrons, the clear cross,
// the search lens, the pane toggle, the check mark, a dot), in the tint the
// control gives, so the kit needs no icon files of its own.
namespace KitGlyphs {

enum class Direction
{
    Up,
    Down,
    Left,
    Right
};

[[nodiscard]] KitIcon chevron(Direction direction);
[[nodiscard]] KitIcon cross();
[[nodiscard]] KitIcon search();
[[nodiscard]] KitIcon hamburger();
[[nodiscard]] KitIcon check();
// A filled dot of `diameter` px centred in the box (e.g. the group entries' marks).
[[nodiscard]] KitIcon dot(qreal diameter = 6);
// Three dots in a row ("more").
[[nodiscard]] KitIcon more();

} // namespace KitGlyphs
