#pragma once

#include "controller/controller_registry.h"
#include "controller/shell.h"
#include "platform/once.h"

#include <QList>

// Stands in for the window while it lives: records the notices controllers
// give, counts the loading rings shown and hidden, and answers confirmations
// with `answer`, or holds each one until the test calls answerHeld().
class ShellRecorder final : public Shell
{
public:
    ShellRecorder() { ControllerRegistry::instance().setShell(this); }
    ~ShellRecorder() override
    {
        ControllerRegistry::instance().setShell(nullptr);
        for (const Once<bool> &held : m_held)
            held.fire(false);
    }
    ShellRecorder(const ShellRecorder &) = delete;
    ShellRecorder &operator=(const ShellRecorder &) = delete;

    void notify(QObject *, const Notice &notice) override { notices.append(notice); }
    Loading showLoading(QObject *) override
    {
        ++loadingShown;
        return Loading([this] { ++loadingHidden; });
    }
    QCoro::Task<bool> confirm(QObject *, Confirmation confirmation) override
    {
        confirmations.append(confirmation);
        if (!hold)
            co_return answer;
        Once<bool> held;
        m_held.append(held);
        co_return co_await held;
    }

    // Answers the oldest confirmation still held.
    void answerHeld(bool yes)
    {
        if (!m_held.isEmpty())
            m_held.takeFirst().fire(yes);
    }

    [[nodiscard]] QStringList titles() const
    {
        QStringList out;
        for (const Notice &n : notices)
            out << n.title;
        return out;
    }

    bool answer = true;
    bool hold = false;
    QList<Notice> notices;
    QList<Confirmation> confirmations;
    int loadingShown = 0;
    int loadingHidden = 0;

private:
    QList<Once<bool>> m_held;
};
