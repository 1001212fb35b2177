/*
 * Repeats an asynchronous check until it holds or the delays run out. start() resets the position
 * in the delays and checks at once; each failed check arms the single-shot timer for the next, so
 * four delays allow five checks.
 */
#include "controller/recheck.h"

#include "platform/clock.h"

#include <QPointer>

using namespace std::chrono_literals;

QList<std::chrono::milliseconds> Recheck::afterNotice()
{
    return {2s, 4s, 8s, 16s};
}

Recheck::Recheck(Check check, QList<std::chrono::milliseconds> delays, QObject *parent)
    : QObject(parent)
    , m_check(std::move(check))
    , m_delays(std::move(delays))
    , m_timer(Clock::instance().createTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &Timer::timeout, this, [this] { checkNow(); });
}

Recheck::~Recheck() = default;

void Recheck::start()
{
    m_timer->stop();
    m_next = 0;
    m_state = State::Checking;
    checkNow();
}

void Recheck::stop()
{
    ++m_round; // a check on its way is not heard
    m_timer->stop();
    m_state = State::Idle;
}

QCoro::Task<> Recheck::checkNow()
{
    QPointer<Recheck> self(this);
    // Each check takes a new number; an answer whose number is no longer current is dropped after
    // the await.
    const quint64 round = ++m_round;
    QCoro::Task<bool> checking = m_check();
    const bool holds = co_await std::move(checking);
    if (!self || m_round != round)
        co_return;
    if (holds) {
        m_state = State::Confirmed;
        // Emitted last, with the state already set, so a slot may restart or delete this object.
        Q_EMIT confirmed();
    } else if (m_next >= m_delays.size()) {
        m_state = State::GaveUp;
        Q_EMIT gaveUp();
    } else {
        m_timer->start(m_delays.at(m_next++));
    }
}
