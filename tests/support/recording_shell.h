#pragma once

#include "controller/controller_registry.h"
#include "controller/shell.h"

#include <QList>

// A window stand-in for controller tests: keeps every notice and confirmation
// asked for and answers confirmations from a script (declines when none is
// left). Installed in the registry while it lives.
class RecordingShell final : public Shell
{
public:
    RecordingShell() { ControllerRegistry::instance().setShell(this); }
    ~RecordingShell() override { ControllerRegistry::instance().setShell(nullptr); }
    RecordingShell(const RecordingShell &) = delete;
    RecordingShell &operator=(const RecordingShell &) = delete;

    QList<Notice> notices;
    QList<Confirmation> confirmations;
    QList<bool> answers;

    void notify(QObject *, const Notice &notice) override { notices << notice; }
    Loading showLoading(QObject *) override { return {}; }
    QCoro::Task<bool> confirm(QObject *, Confirmation confirmation) override
    {
        confirmations << confirmation;
        co_return answers.isEmpty() ? false : answers.takeFirst();
    }

    [[nodiscard]] QStringList titles() const
    {
        QStringList out;
        for (const Notice &n : notices)
            out << n.title;
        return out;
    }
};
