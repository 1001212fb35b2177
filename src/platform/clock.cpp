/*
 * Supplies system time and Qt timers behind the Clock interface, and builds one-shot callbacks and
 * awaitable pauses on createTimer(), so both follow whichever clock they are called on. The
 * installed clock is held by a plain pointer without ownership, so a replacement has to outlive
 * its use.
 */
#include "platform/clock.h"

#include <QCoroSignal>
#include <QTimer>

#include <memory>

namespace {

class SystemTimer final : public Timer
{
public:
    explicit SystemTimer(QObject *parent)
        : Timer(parent)
    {
        connect(&m_timer, &QTimer::timeout, this, &Timer::timeout);
    }

    void start(std::chrono::milliseconds interval) override
    {
        // The base class only stores the flag, so it is passed on at each start; a change while
        // running waits for the next one.
        m_timer.setSingleShot(m_singleShot);
        m_timer.start(interval);
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

SystemClock g_systemClock;
Clock *g_clock = &g_systemClock;

} // namespace

qint64 SystemClock::nowMs() const
{
    return QDateTime::currentMSecsSinceEpoch();
}

Timer *SystemClock::createTimer(QObject *parent)
{
    return new SystemTimer(parent);
}

Clock &Clock::instance()
{
    return *g_clock;
}

void Clock::setInstance(Clock *clock)
{
    g_clock = clock ? clock : &g_systemClock;
}

void Clock::singleShot(std::chrono::milliseconds delay, QObject *context, std::function<void()> fn)
{
    // The timer lives under the context, so it dies (and never fires) with it.
    Timer *timer = createTimer(context);
    timer->setSingleShot(true);
    QObject::connect(timer, &Timer::timeout, timer, [timer, fn = std::move(fn)] {
        timer->deleteLater();
        fn();
    });
    timer->start(delay);
}

void DeleteLater::operator()(QObject *o) const
{
    if (o)
        o->deleteLater();
}

QCoro::Task<> Clock::sleep(std::chrono::milliseconds delay)
{
    // Has no parent, so the coroutine owns it. Deletion is deferred because the coroutine resumes
    // from within the timer's own signal.
    std::unique_ptr<Timer, DeleteLater> timer(createTimer());
    timer->setSingleShot(true);
    timer->start(delay);
    co_await qCoro(timer.get(), &Timer::timeout);
}
