#include "platform/hand_over.h"

#include <QDebug>
#include <QMutex>
#include <QPromise>

#include <deque>
#include <exception>

void HandOverDetail::logThrown(const char *what)
{
    qWarning("A job threw (%s); its receiver is told it failed", what ? what : "not an exception");
}

// A queued job, or the end of a drain (its promise, given whether the jobs
// before it all ran to their end).
struct SerialJobs::Entry
{
    std::function<void()> job;
    std::shared_ptr<QPromise<bool>> drain;
};

struct SerialJobs::State
{
    QThreadPool *pool;
    QMutex lock;
    std::deque<Entry> waiting;
    bool running = false; // a worker is taking jobs from `waiting`
    bool failed = false;  // a job threw since the last drain: the rest up to it are dropped
};

SerialJobs::SerialJobs(QThreadPool *pool)
    : m_state(std::make_shared<State>())
{
    m_state->pool = pool;
}

void SerialJobs::queue(std::function<void()> job)
{
    push(m_state, Entry{std::move(job), nullptr});
}

QFuture<bool> SerialJobs::drained()
{
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> future = promise->future();
    push(m_state, Entry{{}, std::move(promise)});
    return future;
}

void SerialJobs::push(const std::shared_ptr<State> &state, Entry entry)
{
    {
        const QMutexLocker locked(&state->lock);
        state->waiting.push_back(std::move(entry));
        if (state->running)
            return;
        state->running = true;
    }
    state->pool->start([state] { runWaiting(state); });
}

void SerialJobs::runWaiting(const std::shared_ptr<State> &state)
{
    for (;;) {
        Entry entry;
        bool failed = false;
        {
            const QMutexLocker locked(&state->lock);
            if (state->waiting.empty()) {
                state->running = false;
                return;
            }
            entry = std::move(state->waiting.front());
            state->waiting.pop_front();
            failed = state->failed;
            if (entry.drain)
                state->failed = false;
        }
        if (entry.drain) {
            entry.drain->addResult(!failed);
            entry.drain->finish();
            continue;
        }
        if (failed)
            continue; // dropped: the job before it threw
        try {
            entry.job();
        } catch (const std::exception &e) {
            HandOverDetail::logThrown(e.what());
            failed = true;
        } catch (...) {
            HandOverDetail::logThrown(nullptr);
            failed = true;
        }
        if (failed) {
            const QMutexLocker locked(&state->lock);
            state->failed = true;
        }
    }
}
