#pragma once

#include <QString>

#include <functional>

// The program itself (Program::run, what main() runs) in a process a test
// starts, with a person at the desk: `user` runs once the program's loop
// turns, acts on its window through the doors a person uses (User::click on
// the words on screen), and says what it sees and does on standard output,
// a line each, for the test that reads them. The program's start, its end
// and its exit status are its own.
namespace ProgramWithUser {

int run(int argc, char *argv[], std::function<void()> user);

// One line on standard output, at once.
void say(const QString &line);

} // namespace ProgramWithUser
