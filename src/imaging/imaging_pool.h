#pragma once

#include "imaging/work_pools.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// Jobs run at once on a pool and the calling thread, which takes on any the
// pool has not started yet, so it never waits on a pool whose threads all
// wait like it: a job of the pool may split its work on its own pool.
// (QtConcurrent's blocking map waits for its own queued job instead, and
// every worker of the pool calling it at once waits for ever.)
class Together
{
public:
    explicit Together(PartsPool pool)
        : m_pool(pool)
    {}
    Q_DISABLE_COPY_MOVE(Together)
    ~Together() { wait(); }

    // The first job runs on the calling thread, the rest on the pool; all are done on return.
    void run(std::vector<std::function<void()>> jobs);

private:
    struct Job final : PartJob
    {
        Job(Together *owner, std::function<void()> job)
            : owner(owner)
            , job(std::move(job))
        {}
        void work() override;
        Together *owner;
        std::function<void()> job;
        bool done = false; // under the owner's lock
    };

    void wait();

    PartsPool m_pool;
    std::mutex m_lock;
    std::condition_variable m_settled;
    std::vector<std::unique_ptr<Job>> m_jobs;
};

// part(0) … part(count - 1), together on `pool` (none: on the calling
// thread) and the calling thread, each giving way to the UI; every part has
// run on return.
void runParts(PartsPool pool, int count, const std::function<void(int)> &part);
