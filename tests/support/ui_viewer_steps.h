#pragma once

#include <functional>

class ViewerPictures;
class ZoomImageView;

// Lets a one-photo viewer's look-ahead bring in every picture of its reach,
// then takes one step with `step` (a key, a click) and tells whether the
// view showed the new photo's picture at once, drawn as it is: decoded ahead
// at the size shown, with nothing left to decode or scale on the UI loop.
// The reach holds up to seven pictures (the picking gallery's are whole
// originals): a busy machine with the sanitizers needs a while for them.
bool stepShowsReadyPicture(ViewerPictures *pictures, ZoomImageView *view, const std::function<void()> &step,
                           int timeoutMs = 60000);
