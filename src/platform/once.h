#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>
#include <memory>
#include <vector>

// A one-shot event that coroutines can wait for, held by shared state so the
// waiters outlive whoever fires it. Waiters resume on the next loop turn.
// Whoever owns it fires it at the latest when going away, so nobody waits forever.
template <class T> class Once
{
    struct State
    {
        bool done = false;
        T value{};
        std::vector<std::coroutine_handle<>> waiters;
    };

public:
    Once()
        : m_state(std::make_shared<State>())
    {}

    [[nodiscard]] bool isDone() const { return m_state->done; }
    [[nodiscard]] const T &value() const { return m_state->value; }

    // Sets the value and wakes every waiter; later calls do nothing.
    void fire(T value = T{}) const
    {
        if (m_state->done)
            return;
        m_state->done = true;
        m_state->value = std::move(value);
        auto waiters = std::move(m_state->waiters);
        for (auto h : waiters)
            resumeLater(h);
    }

    struct Awaiter
    {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return state->done; }
        void await_suspend(std::coroutine_handle<> h) { state->waiters.push_back(h); }
        T await_resume() const { return state->value; }
    };
    Awaiter operator co_await() const { return Awaiter{m_state}; }

private:
    static void resumeLater(std::coroutine_handle<> h)
    {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
    }

    std::shared_ptr<State> m_state;
};
