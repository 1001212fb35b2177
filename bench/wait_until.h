#pragma once

#include <QCoreApplication>
#include <QTimer>

#include <functional>

// Runs the event loop until `done` holds, asleep between events as the
// program's own loop is. (processEvents with a time limit never sleeps: a
// benchmark waiting in it keeps the UI thread busy and competes with the
// workers it measures.)
// `done` may turn true off the loop (a clock passing a time): it is looked at
// again every `lookEveryMs` at the latest.
inline void waitUntil(const std::function<bool()> &done, int lookEveryMs = 10)
{
    QTimer wake;
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(lookEveryMs);
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}
