#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <ctime>

// The longest gap between two turns of the loop, seen by a 1 ms timer, and
// the most CPU the loop's thread spent in one such gap: a long gap with
// little CPU is the machine withholding the core, not work on the loop.
class LoopProbe final : public QObject
{
public:
    LoopProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 gap = m_clock.nsecsElapsed() - m_last;
            const qint64 cpu = threadCpuNs();
            m_longest = std::max(m_longest, gap);
            m_busiest = std::max(m_busiest, cpu - m_lastCpu);
            m_over16 += gap > 17'000'000 ? 1 : 0;
            m_last += gap;
            m_lastCpu = cpu;
        });
    }
    void start()
    {
        m_longest = m_busiest = 0;
        m_over16 = 0;
        m_clock.start();
        m_last = 0;
        m_lastCpu = threadCpuNs();
        m_timer.start();
    }
    // Milliseconds the loop was late at worst, beyond the timer's own 1 ms.
    [[nodiscard]] qint64 stall() const { return std::max<qint64>(0, m_longest / 1'000'000 - 1); }
    // CPU milliseconds the loop's thread spent between two turns at worst.
    [[nodiscard]] double busy() const { return m_busiest / 1e6; }
    // Turns that came more than 16 ms late.
    [[nodiscard]] int stallsOver16() const { return m_over16; }

private:
    static qint64 threadCpuNs()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_lastCpu = 0;
    qint64 m_longest = 0;
    qint64 m_busiest = 0;
    int m_over16 = 0;
};
