#pragma once

#include <QSemaphore>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <thread>

// Every thread of Qt's global pool held busy while it lives. Qt's painter and
// its smooth scaling split large work across that pool and wait for the
// pieces; a job that does so cannot finish while the pool is held. Given
// another pool, that one is held: work queued on it waits until this is gone.
class GlobalPoolHeld
{
public:
    explicit GlobalPoolHeld(QThreadPool *pool = QThreadPool::globalInstance())
        : m_pool(pool)
    {
        m_threads = pool->maxThreadCount();
        for (int i = 0; i < m_threads; ++i) {
            pool->start([this] {
                m_started.release();
                m_go.acquire();
            });
        }
        m_started.acquire(m_threads);
    }
    ~GlobalPoolHeld()
    {
        m_go.release(m_threads);
        m_pool->waitForDone();
    }
    GlobalPoolHeld(const GlobalPoolHeld &) = delete;
    GlobalPoolHeld &operator=(const GlobalPoolHeld &) = delete;

    // `job`'s result when it finishes on a thread of its own while the pool
    // is held; nothing when it is still waiting after a long while (then it
    // finishes once the pool is let go, before this object is gone).
    template <class Job> auto finishes(Job job) -> std::optional<decltype(job())>
    {
        std::packaged_task<decltype(job())()> task(std::move(job));
        auto result = task.get_future();
        m_worker = std::thread(std::move(task));
        const bool done = result.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
        if (!done)
            m_go.release(m_threads);
        m_worker.join();
        if (!done)
            return std::nullopt;
        return result.get();
    }

    // Whether `job` finishes on this thread (the UI thread: a repaint) while
    // the pool is held. Should it wait for the pool, the pool is let go after
    // a long while so that it can end, and the answer is false.
    template <class Job> bool finishesHere(Job job)
    {
        std::promise<void> finished;
        std::atomic<bool> letGo = false;
        std::thread watchdog([this, &letGo, done = finished.get_future()] {
            if (done.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
                letGo = true;
                m_go.release(m_threads);
            }
        });
        job();
        finished.set_value();
        watchdog.join();
        return !letGo;
    }

private:
    QThreadPool *m_pool;
    int m_threads = 0;
    QSemaphore m_started;
    QSemaphore m_go;
    std::thread m_worker;
};
