#pragma once

#include <QRunnable>
#include <QThreadPool>
#include <QtConcurrent/qtconcurrenttask.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// The workers that decode, scale and encode pictures: a bounded pool of its
// own, so a batch of photos never starves the rest of the program's threads.
inline constexpr int kMaxImagingThreads = 5;

// Created on first use from any thread; it finishes its jobs when the
// application object goes.
QThreadPool &imagingPool();

// How far a picture worker stands behind the UI thread in nice values: with
// every core busy the loop is given a core first, while on idle cores the
// work runs at full speed. (Qt's LowPriority does nothing for ordinary Linux
// threads, and one worker fewer cost wall time for no shorter stall.)
inline constexpr int kWorkerNiceStep = 5;
inline constexpr int kLowestNice = 19;

// The nice value of a worker whose UI thread has `uiNice`: behind it, never
// ahead of it, whatever nice the program was started with.
[[nodiscard]] constexpr int workerNiceFor(int uiNice)
{
    return uiNice + kWorkerNiceStep < kLowestNice ? uiNice + kWorkerNiceStep : kLowestNice;
}

// Sets the calling thread to workerNiceFor(the UI thread's nice), looked at
// on every call so that a UI thread lowered later is followed; the UI thread
// is left as it is. Every job of the picture pools calls it first.
void giveWayToTheUi();

// `job` on the imaging pool, its worker giving way to the UI thread.
template <class Job> auto onImagingPool(Job job, int priority = 0)
{
    return QtConcurrent::task([job = std::move(job)]() mutable {
               giveWayToTheUi();
               return job();
           })
        .onThreadPool(imagingPool())
        .withPriority(priority)
        .spawn();
}

// Jobs run at once on a pool and the calling thread, which takes on any the
// pool has not started yet, so it never waits on a pool whose threads all
// wait like it: a job of the pool may split its work on its own pool.
// (QtConcurrent's blocking map waits for its own queued job instead, and
// every worker of the pool calling it at once waits for ever.)
class Together
{
public:
    explicit Together(QThreadPool *pool)
        : m_pool(pool)
    {}
    Q_DISABLE_COPY_MOVE(Together)
    ~Together() { wait(); }

    // The first job runs on the calling thread, the rest on the pool; all are done on return.
    void run(std::vector<std::function<void()>> jobs);

private:
    struct Job final : QRunnable
    {
        Job(Together *owner, std::function<void()> work)
            : owner(owner)
            , work(std::move(work))
        {
            setAutoDelete(false);
        }
        void run() override;
        Together *owner;
        std::function<void()> work;
        bool done = false; // under the owner's lock
    };

    void wait();

    QThreadPool *m_pool;
    std::mutex m_lock;
    std::condition_variable m_settled;
    std::vector<std::unique_ptr<Job>> m_jobs;
};

// part(0) … part(count - 1), together on `pool` (none: on the calling
// thread) and the calling thread, each giving way to the UI; every part has
// run on return.
void runParts(QThreadPool *pool, int count, const std::function<void(int)> &part);
