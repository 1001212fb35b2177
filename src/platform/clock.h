#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QObject>

#include <chrono>
#include <functional>

// Every interval and every "now" of the program comes from here, so tests can
// replace real time with a clock they advance by hand.

class Timer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts (or restarts) the timer; a single-shot timer fires once.
    virtual void start(std::chrono::milliseconds interval) = 0;
    virtual void stop() = 0;
    [[nodiscard]] virtual bool isActive() const = 0;

    void setSingleShot(bool singleShot) { m_singleShot = singleShot; }
    [[nodiscard]] bool isSingleShot() const { return m_singleShot; }

signals:
    void timeout();

protected:
    bool m_singleShot = false;
};

class Clock
{
public:
    virtual ~Clock() = default;

    [[nodiscard]] virtual qint64 nowMs() const = 0;
    // The caller owns the timer unless it gives a parent.
    [[nodiscard]] virtual Timer *createTimer(QObject *parent = nullptr) = 0;

    [[nodiscard]] QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(nowMs()); }

    // Runs `fn` once after `delay`, unless `context` is destroyed first.
    void singleShot(std::chrono::milliseconds delay, QObject *context, std::function<void()> fn);

    // Awaitable pause on this clock.
    QCoro::Task<> sleep(std::chrono::milliseconds delay);

    static Clock &instance();
    // Tests install their own clock; nullptr restores the system clock.
    static void setInstance(Clock *clock);
};

// Deletes a QObject once control is back in the event loop: safe while one of
// its own signals is still being delivered.
struct DeleteLater
{
    void operator()(QObject *o) const;
};

class SystemClock final : public Clock
{
public:
    qint64 nowMs() const override;
    Timer *createTimer(QObject *parent = nullptr) override;
};
