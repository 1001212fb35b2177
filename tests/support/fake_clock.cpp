/*
 * Runs timers on simulated time: each round picks the due timer with the earliest m_due, moves the
 * clock there and emits its timeout on the caller's stack. The clock and its timers refer to each
 * other, the clock through QPointers because a timer may be deleted first, the timer through a
 * pointer that the clock's destructor clears.
 */
#include "fake_clock.h"

#include <limits>

namespace {
// Breaks ties between timers due at the same millisecond: the one started first fires first.
quint64 g_startOrder = 0;
}

FakeClock::FakeClock(qint64 startMs)
    : m_now(startMs)
{}

FakeClock::~FakeClock()
{
    // Timers can outlive the clock (their owner lives on); they go quiet.
    for (const auto &t : std::as_const(m_timers)) {
        if (t) {
            t->m_clock = nullptr;
            t->m_active = false;
        }
    }
    // Only the installed clock takes itself out, so destroying another one leaves the current
    // instance alone.
    if (&Clock::instance() == this)
        Clock::setInstance(nullptr);
}

Timer *FakeClock::createTimer(QObject *parent)
{
    auto *t = new FakeTimer(this, parent);
    m_timers.append(t);
    return t;
}

int FakeClock::activeTimers() const
{
    int n = 0;
    for (const auto &t : m_timers)
        n += (t && t->m_active) ? 1 : 0;
    return n;
}

void FakeClock::advance(std::chrono::milliseconds by)
{
    run(m_now + by.count(), false);
}

void FakeClock::finishSingleShots()
{
    run(std::numeric_limits<qint64>::max(), true);
}

void FakeClock::run(qint64 target, bool singleShotsOnly)
{
    // A single shot that keeps starting itself again would never end.
    int budget = singleShotsOnly ? 10000 : std::numeric_limits<int>::max();
    while (budget-- > 0) {
        // Done every round, since a timeout handler may delete timers or create new ones.
        m_timers.removeAll(nullptr);
        FakeTimer *next = nullptr;
        for (const auto &t : m_timers) {
            if (!t || !t->m_active || t->m_due > target || (singleShotsOnly && !t->isSingleShot()))
                continue;
            if (!next || t->m_due < next->m_due || (t->m_due == next->m_due && t->m_order < next->m_order))
                next = t;
        }
        if (!next)
            break;
        // A timer can be overdue after setNow; max keeps the clock from stepping back to its due
        // time.
        m_now = std::max(m_now, next->m_due);
        QPointer<FakeTimer> guard(next);
        // The state is settled before the signal, so a handler may stop, restart or delete the
        // timer. The step of at least 1 ms lets a repeating timer of interval 0 get past the
        // target.
        if (next->isSingleShot())
            next->m_active = false;
        else
            next->m_due += std::max<qint64>(1, next->m_interval);
        Q_EMIT next->timeout();
        Q_UNUSED(guard);
    }
    if (!singleShotsOnly)
        m_now = target;
}

FakeTimer::FakeTimer(FakeClock *clock, QObject *parent)
    : Timer(parent)
    , m_clock(clock)
{}

void FakeTimer::start(std::chrono::milliseconds interval)
{
    if (!m_clock)
        return;
    // With 5 percent early, an interval of 1000 ms falls due after 950.
    m_interval = interval.count();
    // A coarse timer may fire a little before its time.
    m_due = m_clock->nowMs() + m_interval - m_interval * m_clock->m_earlyPercent / 100;
    m_order = ++g_startOrder;
    m_active = true;
}
