#include "imaging/imaging_pool.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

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
