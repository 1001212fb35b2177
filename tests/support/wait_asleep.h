#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <functional>

// How long a test waits, at most, for what it set off before it gives up: a
// bound against a hang, never a measure of speed. The sanitized build beside a
// busy one on two cores takes many times what a quiet machine does.
inline constexpr int kWaitLimitMs = 30000;

// Runs the event loop until `done` holds, asleep between events as the
// program's own loop is: processEvents with a time limit never sleeps, and a
// test or benchmark waiting in it keeps the UI thread busy, competing with
// the workers it waits for. A timer wakes the wait every `lookEveryMs` to look
// at the deadline and at what may turn true off the loop (a clock passing a
// time). False when `timeoutMs` of real time pass first (-1: no limit).
inline bool waitAsleep(const std::function<bool()> &done, int timeoutMs = -1, int lookEveryMs = 10)
{
    const QDeadlineTimer deadline = timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(timeoutMs);
    QTimer wake;
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(lookEveryMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}
