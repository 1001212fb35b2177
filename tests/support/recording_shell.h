#pragma once

#include "controller/shell.h"

#include <QList>

// A shell that records what controllers ask of the window: notices,
// loading rings (and whether each was closed) and confirmations, answered
// with `answer`. Installs itself in the registry for its lifetime.
class RecordingShell final : public Shell
{
public:
    RecordingShell();
    ~RecordingShell() override;

    void notify(QObject *context, const Notice &notice) override;
    [[nodiscard]] Loading showLoading(QObject *context) override;
    QCoro::Task<bool> confirm(QObject *context, Confirmation confirmation) override;

    QList<Notice> notices;
    QList<Confirmation> confirmations;
    int loadingsShown = 0;
    int loadingsOpen = 0;
    bool answer = true;

    // Title and content of each notice, "title|content".
    [[nodiscard]] QStringList texts() const;
};
