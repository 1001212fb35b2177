#pragma once

// Qt's raster engine splits a large fill, stroke, smooth scale or format
// conversion into pieces on QThreadPool::globalInstance() and waits for them.
// On the UI thread that wait is part of a paint: when the pool's threads are
// busy, or were started by a worker below the UI's priority, a repaint waits
// for a core. Keeps threads there that the UI thread started (at its own
// priority) and that stay, with room for pieces coming from workers.
// Call on the UI thread; later calls do nothing.
void reservePaintThreads();
