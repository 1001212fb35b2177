#pragma once

#include <chrono>

// The program, from the command line to its end: main() is only this, so
// that a test can run the very same start and end in a process of its own.
namespace Program {

// Once the window has closed, what is left of the end (the store's last save,
// a keyring call that waits on a prompt, the network's threads, a tool's
// worker between two files) has this long; then the process ends at once.
// The person's close must end the process within two seconds; the rest of
// them is the close reaching the last window and the system taking the
// process down, both slow on a busy machine. A last save the disk has not
// finished by then is given up: the file is replaced whole or not at all, so
// the store on disk is the one saved before.
inline constexpr std::chrono::milliseconds kEndBound{1000};

int run(int argc, char *argv[]);

} // namespace Program
