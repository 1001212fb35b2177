#pragma once

#include "controller/controller_registry.h"
#include "controller/shell.h"
#include "model/project.h"

#include <QList>
#include <QPointer>
#include <QStringList>

// A shell that records what controllers ask of the window, for tests of
// controllers without one. Installed while it lives. Confirmations answer
// `answer`.
class RecordingShell final : public Shell
{
public:
    struct Shown
    {
        QPointer<QObject> context;
        Notice notice;
    };

    RecordingShell() { ControllerRegistry::instance().setShell(this); }
    ~RecordingShell() override { ControllerRegistry::instance().setShell(nullptr); }
    RecordingShell(const RecordingShell &) = delete;
    RecordingShell &operator=(const RecordingShell &) = delete;

    void notify(QObject *context, const Notice &notice) override { notices.append({context, notice}); }
    Loading showLoading(QObject *) override
    {
        ++loadingsShown;
        ++loadingsOpen;
        return Loading([this] { --loadingsOpen; });
    }
    QCoro::Task<bool> confirm(QObject *, Confirmation confirmation) override
    {
        confirmations.append(confirmation);
        co_return answer;
    }
    void showHome(QObject *) override { navigations << QStringLiteral("home"); }
    void showSignIn(QObject *) override { navigations << QStringLiteral("sign-in"); }
    void openProject(QObject *, const Project &project) override
    {
        navigations << QStringLiteral("project ") + QString::number(project.id);
    }

    [[nodiscard]] QStringList titles() const
    {
        QStringList out;
        for (const Shown &s : notices)
            out << s.notice.title;
        return out;
    }

    QList<Shown> notices;
    QList<Confirmation> confirmations;
    QStringList navigations;
    int loadingsShown = 0;
    int loadingsOpen = 0;
    bool answer = true;
};
