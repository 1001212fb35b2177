#include "platform/paint_threads.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <memory>

void reservePaintThreads()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QThreadPool *pool = QThreadPool::globalInstance();
    // Twice the cores: the UI's pieces find a thread while workers' pieces run.
    const int threads = 2 * std::max(1, QThread::idealThreadCount());
    pool->setMaxThreadCount(std::max(pool->maxThreadCount(), threads));
    pool->setExpiryTimeout(-1);
    // A new thread inherits the priority of the thread that starts it: each
    // of these jobs holds its thread until all have one (for a moment at
    // most, should a job of someone else's hold a thread), so the threads
    // are started here, on the UI thread, and not later by a worker.
    auto started = std::make_shared<QSemaphore>();
    for (int i = 0; i < threads; ++i) {
        pool->start([started, threads] {
            started->release();
            if (started->tryAcquire(threads, 200))
                started->release(threads);
        });
    }
}
