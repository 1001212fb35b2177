#pragma once

class QWidget;

// Start-up measurement for bench/startup.sh: with QYC_STARTUP_PROBE set, the
// program prints the wall-clock time at which its first frame showing the
// page (what the window holds at its centre) is painted and, after a second
// of idling, its resident memory, then quits. Without it, nothing.
namespace StartupProbe {
void attach(QWidget *window);
}
