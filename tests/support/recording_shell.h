#pragma once

#include "controller/shell.h"
#include "model/project.h"
#include "platform/once.h"

#include <QList>
#include <QPointer>
#include <QStringList>

// Stands in for the window while it lives (installed in the registry):
// records the notices controllers give, counts the loading rings shown and
// hidden, and answers confirmations from `answers` first, then with
// `answer` — or holds each one until the test calls answerHeld().
class RecordingShell final : public Shell
{
public:
    RecordingShell();
    ~RecordingShell() override;
    RecordingShell(const RecordingShell &) = delete;
    RecordingShell &operator=(const RecordingShell &) = delete;

    void notify(QObject *context, const Notice &notice) override;
    [[nodiscard]] Loading showLoading(QObject *context) override;
    QCoro::Task<bool> confirm(QObject *context, Confirmation confirmation) override;
    void showHome(QObject *) override { navigations << QStringLiteral("home"); }
    void showSignIn(QObject *) override { navigations << QStringLiteral("sign-in"); }
    void openProject(QObject *, const Project &project) override
    {
        navigations << QStringLiteral("project ") + QString::number(project.id);
    }

    // Answers the oldest confirmation still held.
    void answerHeld(bool yes);

    // The titles of the notices; "title|content" of each.
    [[nodiscard]] QStringList titles() const;
    [[nodiscard]] QStringList texts() const;

    QList<Notice> notices;
    QList<QPointer<QObject>> noticeContexts; // the view each notice was given for
    QStringList navigations;
    QList<Confirmation> confirmations;
    QList<bool> answers; // taken first, one per confirmation
    bool answer = true;
    bool hold = false;
    int loadingShown = 0;
    int loadingHidden = 0;
    [[nodiscard]] int loadingsOpen() const { return loadingShown - loadingHidden; }

private:
    QList<Once<bool>> m_held;
};
