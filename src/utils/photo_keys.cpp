/*
 * Translates a snapshot of held keys into actions. tapFor and galleryFor return one answer, so the
 * order of their tests is the priority, while gridFor sets independent flags.
 */
#include "utils/photo_keys.h"

#include "platform/held_keys.h"

namespace PhotoKeys {

using Key = HeldKeys::Key;

Tap tapFor(const HeldKeys &keys)
{
    // Tested before Shift, so holding both toggles one card instead of extending the range.
    if (keys.leftCtrlOrMeta())
        return Tap::Toggle;
    if (keys.isHeld(Key::LeftShift))
        return Tap::Extend;
    return Tap::Select;
}

Grid gridFor(const HeldKeys &keys)
{
    Grid g;
    g.ctrl = keys.leftCtrlOrMeta();
    g.selectAll = g.ctrl && keys.isHeld(Key::A);
    g.remove = keys.isHeld(Key::Delete);
    g.open = keys.isHeld(Key::Enter) || keys.isHeld(Key::KeypadEnter);
    g.toggleRecommend = keys.isHeld(Key::Space);
    return g;
}

Gallery galleryFor(const HeldKeys &keys)
{
    // Closing wins over any other key held with it.
    if (keys.isHeld(Key::Escape))
        return Gallery::Close;
    if (keys.isHeld(Key::Left))
        return Gallery::Prev;
    if (keys.isHeld(Key::Right))
        return Gallery::Next;
    if (keys.isHeld(Key::Delete))
        return Gallery::Remove;
    if (keys.isHeld(Key::Space))
        return Gallery::ToggleRecommend;
    return Gallery::None;
}

} // namespace PhotoKeys
