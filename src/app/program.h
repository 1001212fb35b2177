#pragma once

#include <chrono>

// The program, from the command line to its end: main() is only this, so
// that a test can run the very same start and end in a process of its own.
namespace Program {

// Once the window has closed, what is left of the end (a keyring call that
// waits on a prompt, the network's threads, a tool's worker between two
// files) has this long; then the process ends at once, with what must be
// saved saved before.
inline constexpr std::chrono::milliseconds kEndBound{1500};

int run(int argc, char *argv[]);

} // namespace Program
