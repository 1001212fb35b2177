#pragma once

#include <functional>

class QWidget;

namespace StartupProbe {

// Runs `then` once, on the loop turn after the first frame that shows the
// page (what the window holds at its centre) is painted and flushed: work the
// start can put off (saving the store) waits until the user sees the window.
void afterFirstFrame(QWidget *window, std::function<void()> then);

// Start-up measurement for bench/startup.sh: with QYC_STARTUP_PROBE set, the
// program prints the wall-clock time of its first frame showing the page and,
// after a second of idling, its resident memory, then quits. Without it, nothing.
void attach(QWidget *window);

// Prints the first frame's time: a function of its own, so that callgrind can
// count what a start did before it (bench/startup.sh, --dump-before).
void reportFirstFrame();

} // namespace StartupProbe
