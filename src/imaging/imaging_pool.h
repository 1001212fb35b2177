#pragma once

#include <QThreadPool>
#include <QtConcurrent/qtconcurrenttask.h>

#include <utility>

// The workers that decode, scale and encode pictures: a bounded pool of its
// own, so a batch of photos never starves the rest of the program's threads.
inline constexpr int kMaxImagingThreads = 5;

// Created on first use from any thread; it finishes its jobs when the
// application object goes.
QThreadPool &imagingPool();

// The nice value a picture worker takes on its first job: below the UI
// thread, so that with every core busy the loop is given a core first, while
// on idle cores the work runs at full speed. (Qt's LowPriority does nothing
// for ordinary Linux threads, and one worker fewer cost wall time for no
// shorter stall.)
inline constexpr int kWorkerNice = 5;

// Lowers the calling thread to kWorkerNice, once per thread; the UI thread is
// left as it is. Every job of the picture pools calls it first.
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
