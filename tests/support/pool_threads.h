#pragma once

#include "imaging/imaging_pool.h"

#include <QThreadPool>

// The threads of the program's pools, for a test that holds a pool's workers
// on a gate or waits until it is idle. A test's jobs go in as the program's
// do (onPicturePool, onFilePool), so that they give way like them.
struct WorkPoolThreads
{
    static QThreadPool &of(WorkPools::Pool pool) { return WorkPools::threads(pool); }
};

inline QThreadPool &imagingPool()
{
    return WorkPoolThreads::of(WorkPools::Pool::Pictures);
}

inline QThreadPool &fileWorkPool()
{
    return WorkPoolThreads::of(WorkPools::Pool::Files);
}

inline QThreadPool &toolCompressPool()
{
    return WorkPoolThreads::of(WorkPools::Pool::CompressTool);
}
