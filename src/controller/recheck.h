#pragma once

#include <QCoroTask>
#include <QList>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

class Timer;

// Confirms what the service does on its own time and announces by a notice
// that may come before its records show it (a payment, a binding): asks
// `check` at once and, while it does not hold, again after each delay on the
// program's clock. Starting again (a further notice) begins a fresh round.
// A round ends with confirmed() or, once the last delay has passed, gaveUp().
class Recheck final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Recheck)
public:
    using Check = std::function<QCoro::Task<bool>()>;

    // After a payment or binding notice: 2, 4, 8 and 16 seconds apart, so
    // about half a minute in all.
    static QList<std::chrono::milliseconds> afterNotice();

    Recheck(Check check, QList<std::chrono::milliseconds> delays, QObject *parent = nullptr);
    ~Recheck() override;

    enum class State
    {
        Idle,      // not started, or stopped
        Checking,  // a round is under way
        Confirmed, // the last round's check held
        GaveUp,    // the last round ran out of delays
    };

    void start();
    void stop();
    [[nodiscard]] State state() const { return m_state; }

signals:
    void confirmed();
    void gaveUp();

private:
    QCoro::Task<> checkNow();

    Check m_check;
    QList<std::chrono::milliseconds> m_delays;
    Timer *m_timer;
    int m_next = 0;
    quint64 m_round = 0;
    State m_state = State::Idle;
};
