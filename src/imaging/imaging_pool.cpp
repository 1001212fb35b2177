/*
 * Shares a batch of jobs between a pool and the calling thread: all but the first are queued, the
 * caller runs the first, then takes back whatever the pool has not started and blocks only on the
 * rest.
 */
#include "imaging/imaging_pool.h"

#include <algorithm>

void Together::run(std::vector<std::function<void()>> jobs)
{
    m_jobs.clear();
    for (size_t i = 1; i < jobs.size(); ++i)
        m_jobs.push_back(std::make_unique<Job>(this, std::move(jobs[i])));
    if (m_pool) {
        for (const auto &job : m_jobs)
            m_pool.start(job.get());
    }
    if (!jobs.empty())
        jobs.front()();
    wait();
}

void Together::Job::work()
{
    job();
    const std::lock_guard lock(owner->m_lock);
    done = true;
    // Notifying with the lock still held keeps wait() from returning, and the owner from being
    // destroyed, before the call is over.
    owner->m_settled.notify_all();
}

void Together::wait()
{
    for (const auto &job : m_jobs) {
        if (!m_pool || m_pool.tryTake(job.get()))
            job->run();
        std::unique_lock lock(m_lock);
        m_settled.wait(lock, [&job] { return job->done; });
    }
    m_jobs.clear();
}

void runParts(PartsPool pool, int count, const std::function<void(int)> &part)
{
    std::vector<std::function<void()>> jobs;
    jobs.reserve(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        jobs.emplace_back([&part, i] {
            WorkPools::giveWayToTheUi();
            part(i);
        });
    }
    Together(pool).run(std::move(jobs));
}
