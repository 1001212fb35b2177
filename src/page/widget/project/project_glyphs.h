#pragma once

#include "page/widget/custom/kit_icon.h"

// Line glyphs of the project views that the icon set has no art for, drawn in
// the tint the control gives.
namespace ProjectGlyphs {

[[nodiscard]] KitIcon lock();
[[nodiscard]] KitIcon refresh();
[[nodiscard]] KitIcon calendar();
[[nodiscard]] KitIcon clock();
// The marker of a plan bound to a project: two links of a chain.
[[nodiscard]] KitIcon link();
// A circled "i" before a note.
[[nodiscard]] KitIcon info();
// A QR code's three finder squares and a few modules (sharing).
[[nodiscard]] KitIcon qrCode();
// A photo with a tick (picking at the desk).
[[nodiscard]] KitIcon picking();
// An open padlock (unlocking).
[[nodiscard]] KitIcon unlock();

} // namespace ProjectGlyphs
