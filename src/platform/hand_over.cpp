#include "platform/hand_over.h"

#include <QMutex>
#include <QPromise>

#include <deque>

struct SerialJobs::State
{
    QThreadPool *pool;
    QMutex lock;
    std::deque<std::function<void()>> waiting;
    bool running = false; // a worker is taking jobs from `waiting`
};

SerialJobs::SerialJobs(QThreadPool *pool)
    : m_state(std::make_shared<State>())
{
    m_state->pool = pool;
}

void SerialJobs::queue(std::function<void()> job)
{
    {
        const QMutexLocker locked(&m_state->lock);
        m_state->waiting.push_back(std::move(job));
        if (m_state->running)
            return;
        m_state->running = true;
    }
    m_state->pool->start([state = m_state] { runWaiting(state); });
}

QFuture<void> SerialJobs::drained()
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();
    queue([promise] { promise->finish(); });
    return future;
}

void SerialJobs::runWaiting(const std::shared_ptr<State> &state)
{
    for (;;) {
        std::function<void()> job;
        {
            const QMutexLocker locked(&state->lock);
            if (state->waiting.empty()) {
                state->running = false;
                return;
            }
            job = std::move(state->waiting.front());
            state->waiting.pop_front();
        }
        job();
    }
}
