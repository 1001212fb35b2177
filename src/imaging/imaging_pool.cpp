#include "imaging/imaging_pool.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <mutex>
#include <sys/resource.h>
#include <unistd.h>

namespace {

QThreadPool *g_pool = nullptr;

// Runs as the application object goes: waits for jobs still running.
void dropPool()
{
    delete g_pool;
    g_pool = nullptr;
}

} // namespace

QThreadPool &imagingPool()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // exiv2 is not loaded here: the pool is first asked for on the UI
        // thread (a cover, an avatar), and the module sets itself up once,
        // under its own lock, with the first photo's tags on a worker.
        g_pool = new QThreadPool;
        g_pool->setObjectName(QStringLiteral("imaging"));
        g_pool->setMaxThreadCount(qBound(1, QThread::idealThreadCount(), kMaxImagingThreads));
        qAddPostRoutine(dropPool);
    });
    return *g_pool;
}

void giveWayToTheUi()
{
    // The UI thread is the process's first thread (main() makes the
    // application object there), whose kernel id is the process id.
    const pid_t ui = ::getpid();
    const QCoreApplication *app = QCoreApplication::instance();
    if (::gettid() == ui || (app && QThread::currentThread() == app->thread()))
        return;
    errno = 0;
    const int uiNice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(ui));
    if (errno != 0)
        return;
    // What this thread last asked for: one call to the kernel per change.
    static thread_local int asked = INT_MIN;
    const int wanted = workerNiceFor(uiNice);
    if (wanted == asked)
        return;
    asked = wanted;
    // Moving back up past a nice taken before may be refused; it stays behind then.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), wanted);
}

void Together::run(std::vector<std::function<void()>> jobs)
{
    m_jobs.clear();
    for (size_t i = 1; i < jobs.size(); ++i)
        m_jobs.push_back(std::make_unique<Job>(this, std::move(jobs[i])));
    for (const auto &job : m_jobs) {
        if (m_pool)
            m_pool->start(job.get());
    }
    if (!jobs.empty())
        jobs.front()();
    wait();
}

void Together::Job::run()
{
    giveWayToTheUi();
    work();
    const std::lock_guard lock(owner->m_lock);
    done = true;
    owner->m_settled.notify_all();
}

void Together::wait()
{
    for (const auto &job : m_jobs) {
        if (!m_pool || m_pool->tryTake(job.get()))
            job->run();
        std::unique_lock lock(m_lock);
        m_settled.wait(lock, [&job] { return job->done; });
    }
    m_jobs.clear();
}

void runParts(QThreadPool *pool, int count, const std::function<void(int)> &part)
{
    std::vector<std::function<void()>> jobs;
    jobs.reserve(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        jobs.emplace_back([&part, i] {
            giveWayToTheUi();
            part(i);
        });
    }
    Together(pool).run(std::move(jobs));
}
