#include "recording_shell.h"

#include "controller/controller_registry.h"

#include <QStringList>

RecordingShell::RecordingShell()
{
    ControllerRegistry::instance().setShell(this);
}

RecordingShell::~RecordingShell()
{
    ControllerRegistry::instance().setShell(nullptr);
}

void RecordingShell::notify(QObject *, const Notice &notice)
{
    notices << notice;
}

Shell::Loading RecordingShell::showLoading(QObject *)
{
    ++loadingsShown;
    ++loadingsOpen;
    return Loading([this] { --loadingsOpen; });
}

QCoro::Task<bool> RecordingShell::confirm(QObject *, Confirmation confirmation)
{
    confirmations << confirmation;
    co_return answer;
}

QStringList RecordingShell::texts() const
{
    QStringList out;
    for (const Notice &n : notices)
        out << n.title + QLatin1Char('|') + n.content;
    return out;
}
