/*
 * Keeps one pool of at most four threads for the whole process, made once on the first call, even
 * from several threads, and deleted in QCoreApplication's teardown.
 */
#include "filetools/file_work_pool.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <mutex>

namespace {

QThreadPool *g_pool = nullptr;

void dropPool()
{
    delete g_pool; // waits for the file work still running
    g_pool = nullptr;
}

} // namespace

QThreadPool &fileWorkPool()
{
    static std::once_flag once;
    std::call_once(once, [] {
        g_pool = new QThreadPool;
        g_pool->setObjectName(QStringLiteral("file-work"));
        g_pool->setMaxThreadCount(4);
        qAddPostRoutine(dropPool);
    });
    return *g_pool;
}
