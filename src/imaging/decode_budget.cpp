/*
 * Counts the bytes reserved by all threads in one shared record under a mutex, and makes callers
 * queue by ticket on a condition variable. reserve() adds to the count and hands back a
 * Reservation, whose release or destruction subtracts the same bytes and wakes the waiters. A
 * per-thread counter, raised by each granted share and by OnBehalf, decides who skips the queue.
 */
#include "imaging/decode_budget.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <unistd.h>
#include <utility>

namespace DecodeBudget {

namespace {

struct Budget
{
    std::mutex lock;
    std::condition_variable changed;
    qint64 capacity = 0; // 0: not set yet
    qint64 used = 0;
    qint64 peak = 0;
    quint64 nextTicket = 0; // the order waiters are served in
    quint64 serving = 0;
};

Budget &budget()
{
    static Budget *b = new Budget; // lives with the process: workers may reserve as it ends
    return *b;
}

// Shares this thread holds now.
thread_local int t_held = 0;

qint64 machineCapacity()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    const qint64 memory = pages > 0 && pageSize > 0 ? qint64(pages) * pageSize : 4LL << 30;
    return memory / kShareOfMemory;
}

// The caller holds b.lock. The machine is measured on first need, unless setCapacity() has already
// set a figure.
qint64 capacityLocked(Budget &b)
{
    if (b.capacity == 0)
        b.capacity = machineCapacity();
    return b.capacity;
}

bool onTheApplicationThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    // Before an application object exists, the process's first thread stands in for its thread: on
    // Linux that thread's id equals the process id.
    return app ? QThread::currentThread() == app->thread() : ::gettid() == ::getpid();
}

// "1.2 GB", "640 MB": two figures at most, rounded up so the need is never understated.
QString memoryText(qint64 bytes)
{
    constexpr qint64 kMb = 1LL << 20;
    if (bytes < 1000 * kMb)
        return QString::number((bytes + kMb - 1) / kMb) + QStringLiteral(" MB");
    const qint64 tenths = (bytes * 10 + (1LL << 30) - 1) >> 30;
    // From 10 GB up the figure is rounded up again to whole gigabytes: 10.1 GB is 101 tenths and
    // shows as 11 GB, while 32 tenths show as 3.2 GB.
    return (tenths >= 100
                ? QString::number((tenths + 9) / 10)
                : QString::number(tenths / 10) + (tenths % 10 ? QStringLiteral(".%1").arg(tenths % 10) : QString())) +
           QStringLiteral(" GB");
}

} // namespace

qint64 capacity()
{
    Budget &b = budget();
    const std::lock_guard lock(b.lock);
    return capacityLocked(b);
}

void setCapacity(qint64 bytes)
{
    Budget &b = budget();
    {
        const std::lock_guard lock(b.lock);
        b.capacity = bytes > 0 ? bytes : machineCapacity();
    }
    b.changed.notify_all();
}

qint64 inUse()
{
    Budget &b = budget();
    const std::lock_guard lock(b.lock);
    return b.used;
}

qint64 peak()
{
    Budget &b = budget();
    const std::lock_guard lock(b.lock);
    return b.peak;
}

int waiting()
{
    Budget &b = budget();
    const std::lock_guard lock(b.lock);
    return int(b.nextTicket - b.serving);
}

void resetPeak()
{
    Budget &b = budget();
    const std::lock_guard lock(b.lock);
    b.peak = b.used;
}

Reservation reserve(qint64 bytes)
{
    Reservation out;
    bytes = std::max<qint64>(bytes, 0);
    Budget &b = budget();
    std::unique_lock lock(b.lock);
    if (bytes > capacityLocked(b))
        return out;
    if (t_held == 0 && !onTheApplicationThread()) {
        const quint64 ticket = b.nextTicket++;
        b.changed.wait(lock, [&] {
            // The turn comes before the fit, so a small request waits behind a large one and
            // cannot starve it. The last condition lets a waiter out when setCapacity() has shrunk
            // the budget below its request; otherwise it would block everyone behind it.
            return b.serving == ticket && (b.used + bytes <= capacityLocked(b) || bytes > capacityLocked(b));
        });
        // The turn moves on even when this request is then refused, or the queue would stop here.
        ++b.serving;
        if (bytes > capacityLocked(b)) { // the budget was made smaller meanwhile
            lock.unlock();
            b.changed.notify_all();
            return out;
        }
    }
    b.used += bytes;
    b.peak = std::max(b.peak, b.used);
    lock.unlock();
    b.changed.notify_all(); // the next in line may fit too
    out.m_bytes = bytes;
    out.m_granted = true;
    // The count belongs to this thread, and release() lowers that of the thread it runs on, so a
    // share must be released where it was reserved.
    ++t_held;
    return out;
}

void Reservation::release()
{
    if (!m_granted)
        return;
    Budget &b = budget();
    {
        const std::lock_guard lock(b.lock);
        b.used -= m_bytes;
    }
    b.changed.notify_all();
    m_granted = false;
    m_bytes = 0;
    --t_held;
}

Reservation::~Reservation()
{
    release();
}

// The moved-from share is left ungranted, so its destructor gives nothing back twice.
Reservation::Reservation(Reservation &&other) noexcept
    : m_bytes(std::exchange(other.m_bytes, 0))
    , m_granted(std::exchange(other.m_granted, false))
{}

Reservation &Reservation::operator=(Reservation &&other) noexcept
{
    if (this != &other) {
        release();
        m_bytes = std::exchange(other.m_bytes, 0);
        m_granted = std::exchange(other.m_granted, false);
    }
    return *this;
}

OnBehalf::OnBehalf()
{
    ++t_held;
}

OnBehalf::~OnBehalf()
{
    --t_held;
}

QString tooLargeText(QSize size, qint64 bytes)
{
    return QStringLiteral("图片过大（%1×%2），需要约%3内存，超过这台电脑能给的%4")
        .arg(size.width())
        .arg(size.height())
        .arg(memoryText(bytes), memoryText(capacity()));
}

} // namespace DecodeBudget
