#pragma once

#include "platform/clock.h"

#include <QList>
#include <QPointer>

// A clock that moves only when the test says so. Timers fire in time order
// during advance(); everything runs on the caller's stack.
class FakeClock final : public Clock
{
public:
    explicit FakeClock(qint64 startMs = 1'700'000'000'000);
    ~FakeClock() override;

    qint64 nowMs() const override { return m_now; }
    Timer *createTimer(QObject *parent = nullptr) override;

    void setNow(qint64 ms) { m_now = ms; }
    void setNow(const QDateTime &t) { m_now = t.toMSecsSinceEpoch(); }
    // Moves time forward, firing every timer that falls due on the way.
    void advance(std::chrono::milliseconds by);
    [[nodiscard]] int activeTimers() const;
    // Timers started from now on fire this share of their interval early,
    // as the system's coarse timers may (up to 5 %).
    void setFireEarly(int percent) { m_earlyPercent = percent; }
    // Fires every pending single-shot timer, however far ahead, so that no
    // wait is left hanging when a test winds down. Repeating timers stay put.
    void finishSingleShots();

    // Installs itself as the program's clock for its lifetime.
    void install() { Clock::setInstance(this); }

private:
    void run(qint64 target, bool singleShotsOnly);

    friend class FakeTimer;
    QList<QPointer<class FakeTimer>> m_timers;
    qint64 m_now;
    int m_earlyPercent = 0;
};

class FakeTimer final : public Timer
{
public:
    FakeTimer(FakeClock *clock, QObject *parent);
    void start(std::chrono::milliseconds interval) override;
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }

private:
    friend class FakeClock;
    FakeClock *m_clock;
    qint64 m_interval = 0;
    qint64 m_due = 0;
    quint64 m_order = 0;
    bool m_active = false;
};
