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
