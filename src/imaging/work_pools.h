#pragma once

#include <QRunnable>
#include <QtConcurrent/qtconcurrenttask.h>

#include <functional>
#include <utility>

class QThreadPool;

// The program's worker pools, each for one kind of work, and the one way a
// job reaches them: onPicturePool, onFilePool and onCompressToolPool below
// (WorkPools::run under them), whose worker gives way to the window before
// it starts the job. The pools themselves are not handed out: a job started
// on one any other way would run level with the window.
//
// - The picture pool decodes, scales and encodes pictures (reading the file a
//   decode needs or writing what an encode made is part of that job).
// - The file pool does the rest of the file-system work: it lists folders,
//   checks names and folders, reads tags and lengths, copies, moves, deletes
//   and writes files. Such work may hang on a mount that stopped answering;
//   it then holds a file worker, never one of the few picture workers the
//   thumbnails and previews wait on.
// - The compress tool's pool runs its batch, one photo a job, as many at once
//   as the tool is set to.
class WorkPools
{
public:
    enum class Pool
    {
        Pictures,
        Files,
        CompressTool
    };

    // `fn(args...)` on `pool` (its arguments copied, as QtConcurrent::run
    // does), its worker giving way to the window first; a higher `priority`
    // is started before the jobs waiting with a lower one.
    template <class Fn, class... Args> static auto run(Pool pool, int priority, Fn fn, Args... args)
    {
        return QtConcurrent::task([fn = std::move(fn), ... args = std::move(args)]() mutable {
                   giveWayToTheUi();
                   return std::invoke(std::move(fn), std::move(args)...);
               })
            .onThreadPool(threads(pool))
            .withPriority(priority)
            .spawn();
    }

    // How many jobs of `pool` run at once.
    [[nodiscard]] static int workers(Pool pool);

    // Sets the calling thread workerNiceFor(the UI thread's nice), looked at
    // on every call so that a UI thread lowered later is followed; the UI
    // thread is left as it is. Every job of the pools calls it first, the
    // parts of a split job (Together, runParts, the JPEG strips' bands) too.
    static void giveWayToTheUi();

private:
    static QThreadPool &threads(Pool pool);
    friend class PartsPool;
    friend struct WorkPoolThreads; // the tests hold a pool's workers on a gate
};

// Decoding, scaling, encoding.
template <class Fn, class... Args> auto onPicturePool(Fn fn, Args... args)
{
    return WorkPools::run(WorkPools::Pool::Pictures, 0, std::move(fn), std::move(args)...);
}

// Listing, checking, measuring, reading tags, writing.
template <class Fn, class... Args> auto onFilePool(Fn fn, Args... args)
{
    return WorkPools::run(WorkPools::Pool::Files, 0, std::move(fn), std::move(args)...);
}

// One photo of the compress tool's batch.
template <class Fn, class... Args> auto onCompressToolPool(Fn fn, Args... args)
{
    return WorkPools::run(WorkPools::Pool::CompressTool, 0, std::move(fn), std::move(args)...);
}

// How far a worker stands behind the UI thread in nice values: with every
// core busy the loop is given a core first, while on idle cores the work
// runs at full speed. (Qt's LowPriority does nothing for ordinary Linux
// threads, and one worker fewer cost wall time for no shorter stall.)
inline constexpr int kWorkerNiceStep = 5;
inline constexpr int kLowestNice = 19;

// The nice value of a worker whose UI thread has `uiNice`: behind it, never
// ahead of it, whatever nice the program was started with.
[[nodiscard]] constexpr int workerNiceFor(int uiNice)
{
    return uiNice + kWorkerNiceStep < kLowestNice ? uiNice + kWorkerNiceStep : kLowestNice;
}

// The picture workers: a bounded pool of its own, so a batch of photos never
// starves the rest of the program's threads.
inline constexpr int kMaxImagingThreads = 5;
// The file workers: a long split or a hung mount holds at most these.
inline constexpr int kFileWorkThreads = 4;

// A part of a split job: it gives way to the window before its work, on a
// worker or on the thread that takes it back (Together, the JPEG strips' bands).
class PartJob : public QRunnable
{
public:
    PartJob() { setAutoDelete(false); }
    void run() final
    {
        WorkPools::giveWayToTheUi();
        work();
    }

protected:
    virtual void work() = 0;
};

// Where a picture job splits its work (Together, runParts, JpegStrips): the
// picture pool's, a pool of a test's or a benchmark's own, or none (every
// part on the calling thread). Only parts reach the pool through it.
class PartsPool
{
public:
    PartsPool() = default;
    // NOLINTNEXTLINE(google-explicit-constructor): a test's own pool stands where the picture pool would
    PartsPool(QThreadPool *pool)
        : m_pool(pool)
    {}
    [[nodiscard]] static PartsPool pictures() { return {&WorkPools::threads(WorkPools::Pool::Pictures)}; }

    explicit operator bool() const { return m_pool != nullptr; }
    // How many parts may run on the pool at once (besides the calling thread's).
    [[nodiscard]] int maxThreadCount() const;
    // `part` on a worker, or on the calling thread when there is no pool.
    void start(PartJob *part) const;
    // Takes back `part` when no worker has started it yet (it then runs on
    // the caller); always when there is no pool.
    [[nodiscard]] bool tryTake(PartJob *part) const;

private:
    QThreadPool *m_pool = nullptr;
};
