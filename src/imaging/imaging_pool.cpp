#include "imaging/imaging_pool.h"

#include "imaging/exiv2_support.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QThreadPool>

QThreadPool &imagingPool()
{
    static QPointer<QThreadPool> pool;
    if (!pool) {
        // exiv2's XMP toolkit must be set up before two workers reach it.
        Exiv2Support::ensureReady();
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setObjectName(QStringLiteral("imaging"));
        pool->setMaxThreadCount(qBound(1, QThread::idealThreadCount(), kMaxImagingThreads));
    }
    return *pool;
}
