#include "program_with_user.h"

#include "app/program.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace ProgramWithUser {

namespace {

std::function<void()> &user()
{
    static std::function<void()> script;
    return script;
}

// Called as the program makes its application: the user starts with its loop.
void sitDown()
{
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        if (user())
            user()();
    });
}

} // namespace

int run(int argc, char *argv[], std::function<void()> script)
{
    user() = std::move(script);
    qAddPreRoutine(&sitDown);
    return Program::run(argc, argv);
}

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace ProgramWithUser
