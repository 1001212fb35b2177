#pragma once

#include "imaging/imaging_pool.h"

#include <QSemaphore>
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

// Holds every worker of the picture pool until released, so that a job given
// to that pool now waits behind them. It does not wait for its holds to
// start: a job that runs already runs on.
class PicturePoolGate
{
public:
    PicturePoolGate()
        : m_count(imagingPool().maxThreadCount())
    {
        for (int i = 0; i < m_count; ++i)
            imagingPool().start([this] { m_open.acquire(); });
    }
    ~PicturePoolGate() { release(); }
    PicturePoolGate(const PicturePoolGate &) = delete;
    PicturePoolGate &operator=(const PicturePoolGate &) = delete;
    void release()
    {
        m_open.release(m_count);
        m_count = 0;
    }

private:
    QSemaphore m_open;
    int m_count;
};
