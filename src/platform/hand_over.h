#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

// How a job's result reaches whoever waits for it. Never QFuture::then() on a
// future whose job may be running already: Qt 6.4 runs a continuation
// attached just as the job ends at once, on the attaching thread, and keeps
// it as well, and the job's thread then runs the kept copy with its promise
// moved from (a crash in QFutureInterfaceBase::reportStarted). Instead:
// - to an object: handOver, through a watcher the object owns;
// - to a coroutine: co_await the future (QCoro waits through a watcher too);
// - to the next job: the job queues it itself, on SerialJobs.

namespace HandOverDetail {

// The job's end as its future tells it: the result, or nothing when it was
// cancelled or threw (what it threw is logged here).
void logThrown(const char *what);

template <class T> std::optional<T> ended(QFuture<T> future)
{
    try {
        if (future.resultCount() > 0)
            return future.result();
        future.waitForFinished(); // rethrows what the job threw
    } catch (const std::exception &e) {
        logThrown(e.what());
    } catch (...) {
        logThrown(nullptr);
    }
    return std::nullopt;
}

inline void ended(QFuture<void> future)
{
    try {
        future.waitForFinished(); // rethrows what the job threw
    } catch (const std::exception &e) {
        logThrown(e.what());
    } catch (...) {
        logThrown(nullptr);
    }
}

} // namespace HandOverDetail

// `receive` is given the future's result on `receiver`'s thread once its job
// has ended, and nothing once `receiver` has gone. A job that ended without
// a result (cancelled, or it threw: the exception is logged and goes no
// further) gives a default-made one. Called on `receiver`'s thread.
template <class T, class Receive> void handOver(QFuture<T> future, QObject *receiver, Receive receive)
{
    auto *watcher = new QFutureWatcher<T>(receiver);
    QObject::connect(watcher, &QFutureWatcherBase::finished, receiver,
                     [watcher, receive = std::move(receive)]() mutable {
                         watcher->deleteLater();
                         if constexpr (std::is_void_v<T>) {
                             HandOverDetail::ended(watcher->future());
                             receive();
                         } else {
                             std::optional<T> result = HandOverDetail::ended(watcher->future());
                             receive(result ? std::move(*result) : T{});
                         }
                     });
    watcher->setFuture(std::move(future));
}

// Jobs that run one at a time on a pool, in the order they were queued, from
// any thread: a job hands its result on by queuing the job that takes it.
// The jobs queued outlive this object and run all the same. A job that throws
// does not end the process: the exception is logged, the jobs queued after it
// are dropped up to the next drained(), and that one says so.
class SerialJobs
{
public:
    explicit SerialJobs(QThreadPool *pool);

    void queue(std::function<void()> job);
    // Ends once every job queued before it has run, true when each of them
    // (since the last drained()) ran to its end, false when one threw.
    [[nodiscard]] QFuture<bool> drained();

private:
    struct State;
    struct Entry;
    static void push(const std::shared_ptr<State> &state, Entry entry);
    // One worker at a time runs the jobs waiting, until there are none.
    static void runWaiting(const std::shared_ptr<State> &state);

    std::shared_ptr<State> m_state;
};
