#pragma once

class HeldKeys;

// What the keys held at a key event or a tap mean to a photo grid and to the
// full-window gallery. Only the left Ctrl, Windows and Shift keys count: the
// right-hand ones are for other hands (and other programs' shortcuts).
namespace PhotoKeys {

// A tap on a card: choose it alone, add or take it out, or choose a range.
enum class Tap
{
    Select,
    Toggle,
    Extend
};
[[nodiscard]] Tap tapFor(const HeldKeys &keys);

// Every key event in a grid is read as a whole: each of these that holds applies, in this order.
struct Grid
{
    bool selectAll = false;       // left Ctrl or left Windows with A
    bool ctrl = false;            // left Ctrl or left Windows held (the wheel zooms)
    bool remove = false;          // Delete
    bool open = false;            // Enter
    bool toggleRecommend = false; // Space
};
[[nodiscard]] Grid gridFor(const HeldKeys &keys);

// In the gallery the first held key of this order decides.
enum class Gallery
{
    None,
    Close,
    Prev,
    Next,
    Remove,
    ToggleRecommend
};
[[nodiscard]] Gallery galleryFor(const HeldKeys &keys);

} // namespace PhotoKeys
