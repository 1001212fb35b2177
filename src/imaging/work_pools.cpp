#include "imaging/work_pools.h"

#include "imaging/tool_compress.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <array>
#include <cerrno>
#include <climits>
#include <mutex>
#include <sys/resource.h>
#include <unistd.h>

namespace {

std::array<QThreadPool *, 3> g_pools{};

// Runs as the application object goes: waits for the jobs still running.
void dropPools()
{
    for (QThreadPool *&pool : g_pools) {
        delete pool;
        pool = nullptr;
    }
}

QThreadPool *made(const char *name, int threads)
{
    auto *pool = new QThreadPool;
    pool->setObjectName(QString::fromLatin1(name));
    pool->setMaxThreadCount(threads);
    return pool;
}

} // namespace

QThreadPool &WorkPools::threads(Pool pool)
{
    static std::once_flag once;
    std::call_once(once, [] {
        // exiv2 is not loaded here: the pools are first asked for on the UI
        // thread (a cover, an avatar), and the module sets itself up once,
        // under its own lock, with the first photo's tags on a worker.
        g_pools[size_t(Pool::Pictures)] = made("imaging", qBound(1, QThread::idealThreadCount(), kMaxImagingThreads));
        g_pools[size_t(Pool::Files)] = made("file-work", kFileWorkThreads);
        QThreadPool *compress = made("compress-tool", kMaxToolCompressJobs);
        // A worker that has had no photo for a moment ends, and the pictures
        // it kept for the next one go with it.
        compress->setExpiryTimeout(2000);
        g_pools[size_t(Pool::CompressTool)] = compress;
        qAddPostRoutine(dropPools);
    });
    return *g_pools[size_t(pool)];
}

int WorkPools::workers(Pool pool)
{
    return threads(pool).maxThreadCount();
}

void WorkPools::giveWayToTheUi()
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

int PartsPool::maxThreadCount() const
{
    return m_pool ? m_pool->maxThreadCount() : 0;
}

void PartsPool::start(PartJob *part) const
{
    if (m_pool)
        m_pool->start(part);
    else
        part->run();
}

bool PartsPool::tryTake(PartJob *part) const
{
    return m_pool && m_pool->tryTake(part);
}
