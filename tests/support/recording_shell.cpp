/*
 * Keeps what controllers ask of a shell in lists and counters for a test to read, and settles each
 * confirmation at once or parks it until answerHeld() or the destructor fires it.
 */
#include "recording_shell.h"

#include "controller/controller_registry.h"

RecordingShell::RecordingShell()
{
    ControllerRegistry::instance().setShell(this);
}

RecordingShell::~RecordingShell()
{
    // Leaves the registry before refusing the held confirmations, so that their callers do not
    // resume while this shell is still installed.
    ControllerRegistry::instance().setShell(nullptr);
    for (const Once<bool> &held : m_held)
        held.fire(false);
}

void RecordingShell::notify(QObject *context, const Notice &notice)
{
    notices << notice;
    noticeContexts << context;
}

Shell::Loading RecordingShell::showLoading(QObject *)
{
    ++loadingShown;
    return Loading([this] { ++loadingHidden; });
}

QCoro::Task<bool> RecordingShell::confirm(QObject *, Confirmation confirmation)
{
    confirmations << confirmation;
    // Queued answers win even while `hold` is set.
    if (!answers.isEmpty())
        co_return answers.takeFirst();
    if (!hold)
        co_return answer;
    Once<bool> held;
    m_held.append(held);
    co_return co_await held;
}

void RecordingShell::answerHeld(bool yes)
{
    if (!m_held.isEmpty())
        m_held.takeFirst().fire(yes);
}

QStringList RecordingShell::titles() const
{
    QStringList out;
    for (const Notice &n : notices)
        out << n.title;
    return out;
}

QStringList RecordingShell::texts() const
{
    QStringList out;
    for (const Notice &n : notices)
        out << n.title + QLatin1Char('|') + n.content;
    return out;
}
