#pragma once

// The UI thread's work between two waits is short: an event, a repaint. When
// every core is busy, the kernel lets whatever runs on a core finish its
// slice (about 3 ms on eight cores) before the woken UI thread gets it, and
// beside a batch of photos that came to several milliseconds at nearly every
// turn of the loop. A thread that asks for short slices is run soon after it
// wakes, in short turns, for the same share of the cores (Linux 6.12 and
// later; earlier kernels take the call and keep their default).
//
// Asks that for the calling thread, at its own nice value, if it is an
// ordinary thread; threads it starts afterwards keep the kernel's default.
// Whether the kernel took the request.
bool askForQuickWakeUps();

// The slice asked for, in nanoseconds.
inline constexpr unsigned long long kQuickWakeUpSliceNs = 500'000;

// The calling thread's slice in nanoseconds as the kernel reports it (0 where
// it reports none).
unsigned long long threadSliceNs();
