#include "imaging/imaging_pool.h"

#include "imaging/exiv2_support.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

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
        // exiv2's XMP toolkit must be set up before two workers reach it.
        Exiv2Support::ensureReady();
        g_pool = new QThreadPool;
        g_pool->setObjectName(QStringLiteral("imaging"));
        g_pool->setMaxThreadCount(qBound(1, QThread::idealThreadCount(), kMaxImagingThreads));
        qAddPostRoutine(dropPool);
    });
    return *g_pool;
}

void giveWayToTheUi()
{
    static thread_local bool done = false;
    if (done)
        return;
    done = true;
    const QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        return;
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kWorkerNice);
}
