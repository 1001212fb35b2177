/*
 * Counts heap bytes through two address sanitizer hooks: onMalloc adds to a live total and raises
 * the peak, onFree subtracts. The constructor resets and arms the process-wide counters, the
 * destructor disarms them, and bytes() reads the peak. Without the sanitizer no hook is installed
 * and the peak stays 0.
 */
#include "allocation_peak.h"

#include <atomic>
#include <cstddef>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#define QYC_ALLOCATION_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) // clang's way of saying it
#define QYC_ALLOCATION_HOOKS 1
#endif
#endif
#ifdef QYC_ALLOCATION_HOOKS
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void *, size_t),
                                              void (*free_hook)(const volatile void *));
size_t __sanitizer_get_allocated_size(const volatile void *p);
}
#endif

namespace {

std::atomic<bool> g_armed{false};
// Goes below zero when blocks from before arming are freed: free 100, then allocate 150, and the
// live total and the peak are both 50.
std::atomic<qint64> g_live{0};
std::atomic<qint64> g_peak{0};

[[maybe_unused]] void onMalloc(const volatile void *, size_t size)
{
    if (!g_armed.load(std::memory_order_relaxed))
        return;
    const qint64 now = g_live.fetch_add(qint64(size), std::memory_order_relaxed) + qint64(size);
    qint64 peak = g_peak.load(std::memory_order_relaxed);
    // A failed exchange reloads peak, so the loop ends once this total is stored or another thread
    // has stored one at least as high.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

[[maybe_unused]] void onFree(const volatile void *p)
{
#ifdef QYC_ALLOCATION_HOOKS
    if (p && g_armed.load(std::memory_order_relaxed))
        g_live.fetch_sub(qint64(__sanitizer_get_allocated_size(p)), std::memory_order_relaxed);
#else
    Q_UNUSED(p);
#endif
}

} // namespace

AllocationPeak::AllocationPeak()
{
#ifdef QYC_ALLOCATION_HOOKS
    static std::once_flag once; // hooks cannot be taken out again: installed once, armed while one lives
    std::call_once(once, [] { __sanitizer_install_malloc_and_free_hooks(&onMalloc, &onFree); });
#endif
    // Reset before arming, or blocks counted on other threads in between would be wiped.
    g_live = 0;
    g_peak = 0;
    g_armed = true;
}

AllocationPeak::~AllocationPeak()
{
    g_armed = false;
}

bool AllocationPeak::available()
{
#ifdef QYC_ALLOCATION_HOOKS
    return true;
#else
    return false;
#endif
}

qint64 AllocationPeak::bytes() const
{
    return g_peak.load();
}
