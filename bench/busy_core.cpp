// One busy core for bench/run-all --busy: an endless loop that also watches
// its own clocks. Where the wall clock jumps while the thread's own CPU clock
// jumps with it, the thread was running as far as the kernel knew, but the
// core itself was gone: the host of a virtual machine took it. No program on
// the machine can do better than such a gap; run-all prints the worst one
// beside the busy figures.
//
//   busy_core OUT   loops until SIGTERM, then writes
//                   "vanished_max_ms=<worst gap> vanished_over16=<gaps over 16 ms>" to OUT
#include <csignal>
#include <cstdio>
#include <ctime>

namespace {

volatile std::sig_atomic_t g_stop = 0;

long long nowNs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<long long>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: busy_core OUT\n");
        return 2;
    }
    std::signal(SIGTERM, [](int) { g_stop = 1; });
    long long wall = nowNs(CLOCK_MONOTONIC);
    long long cpu = nowNs(CLOCK_THREAD_CPUTIME_ID);
    long long worst = 0;
    int over16 = 0;
    while (!g_stop) {
        const long long w = nowNs(CLOCK_MONOTONIC);
        const long long c = nowNs(CLOCK_THREAD_CPUTIME_ID);
        const long long gap = w - wall;
        // Ran (by the kernel's account) through at least 90 % of the gap.
        if (gap > 1'000'000 && (c - cpu) * 10 >= gap * 9) {
            worst = gap > worst ? gap : worst;
            over16 += gap > 16'000'000 ? 1 : 0;
        }
        wall = w;
        cpu = c;
    }
    std::FILE *out = std::fopen(argv[1], "w");
    if (!out)
        return 1;
    std::fprintf(out, "vanished_max_ms=%.1f vanished_over16=%d\n", worst / 1e6, over16);
    return std::fclose(out) == 0 ? 0 : 1;
}
