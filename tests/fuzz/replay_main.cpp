// The replay of a fuzz target in the ordinary test build: every file named
// (a folder stands for its files in name order, hidden ones such as a
// .gitkeep left out) goes once through the target's entry point, as libFuzzer
// runs a file it is given, but without libFuzzer. Each input is held to a
// time and a memory bound; the first one that breaks either, or crashes, or
// breaks a property the target checks, is named and the replay stops with a
// failure. 0 when every input was handled within its bounds.
//
// Time is the process's processor time (every thread's) while the input
// runs, so a test run beside a busy build does not fail a slow but bounded
// input; six times as much wall-clock time catches an input that waits on
// nothing. The bounds are watched from a thread of our own, in this process: a child per input would pay the sanitized
// start (Qt, the picture plugins, the exiv2 module) for every file, and an address-space limit (RLIMIT_AS) cannot work
// under ASan, which reserves terabytes of shadow at start. Memory is the resident set's growth while the input runs,
// read from /proc/self/statm: what the input makes the process touch, ASan's
// shadow and redzones included.

#include "fuzz_support.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>

// Present when the sanitizers are linked in (the test build's): called when
// a sanitizer reports and stops the process.
extern "C" __attribute__((weak)) void __sanitizer_set_death_callback(void (*callback)(void));

// Freed memory waits in ASan's quarantine (256 MB by default) and stays
// resident; a smaller one keeps what an input leaves behind from counting
// against the next. The environment's ASAN_OPTIONS still win.
extern "C" const char *__asan_default_options()
{
    return "quarantine_size_mb=32";
}

namespace {

using Clock = std::chrono::steady_clock;

struct Bounds
{
    int seconds = 10;
    long megabytes = 512;
};

const char *g_program = "replay";
// The input running now (its path, kept alive by the caller); null between inputs.
std::atomic<const char *> g_current{nullptr};
std::atomic<Clock::rep> g_startedAt{0};
std::atomic<double> g_startCpu{0};
std::atomic<long> g_startRssPages{0};

double cpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

long residentPages()
{
    // statm: size resident shared text lib data dt, in pages.
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char text[128] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0)
        return 0;
    const char *space = std::strchr(text, ' ');
    return space ? std::strtol(space + 1, nullptr, 10) : 0;
}

// Async-signal-safe: only write(2).
void say(const char *a, const char *b = "", const char *c = "", const char *d = "")
{
    for (const char *s : {a, b, c, d})
        if (const size_t n = std::strlen(s))
            (void)!::write(STDERR_FILENO, s, n);
}

void nameCurrent(const char *what)
{
    const char *input = g_current.load();
    say(g_program, ": ", input ? input : "(between inputs)", what);
}

void onDeath()
{
    nameCurrent(": crashed or broke a sanitizer's rule (the report is above)\n");
}

void onSignal(int signal)
{
    nameCurrent(signal == SIGABRT ? ": aborted (the check above)\n" : ": stopped by a signal\n");
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

[[noreturn]] void watch(Bounds bounds)
{
    const long pageKb = ::sysconf(_SC_PAGESIZE) / 1024;
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const char *input = g_current.load();
        if (!input)
            continue;
        const auto waited = Clock::now() - Clock::time_point(Clock::duration(g_startedAt.load()));
        const double worked = cpuSeconds() - g_startCpu.load();
        const long grownMb = (residentPages() - g_startRssPages.load()) * pageKb / 1024;
        char why[160];
        if (worked > bounds.seconds)
            std::snprintf(why, sizeof why, ": took more than %d s of processor time\n", bounds.seconds);
        else if (waited > std::chrono::seconds(6 * bounds.seconds))
            std::snprintf(why, sizeof why, ": took more than %d s\n", 6 * bounds.seconds);
        else if (grownMb > bounds.megabytes)
            std::snprintf(why, sizeof why, ": took %ld MB, more than %ld MB\n", grownMb, bounds.megabytes);
        else
            continue;
        if (g_current.load() != input)
            continue; // it ended meanwhile
        nameCurrent(why);
        ::_exit(1);
    }
}

bool readFlag(const char *arg, const char *name, long &value)
{
    const size_t n = std::strlen(name);
    if (std::strncmp(arg, name, n) != 0)
        return false;
    char *end = nullptr;
    value = std::strtol(arg + n, &end, 10);
    return end && *end == '\0' && value > 0;
}

} // namespace

int main(int argc, char **argv)
{
    g_program = argc > 0 ? argv[0] : "replay";
    if (const char *slash = std::strrchr(g_program, '/'))
        g_program = slash + 1;
    Bounds bounds;
    QStringList inputs;
    for (int i = 1; i < argc; ++i) {
        long value = 0;
        if (readFlag(argv[i], "-timeout=", value)) {
            bounds.seconds = int(value);
        } else if (readFlag(argv[i], "-rss_growth_mb=", value)) {
            bounds.megabytes = value;
        } else if (argv[i][0] == '-') {
            std::fprintf(stderr,
                         "usage: %s [-timeout=SECONDS] [-rss_growth_mb=MB] FILE|FOLDER...\n"
                         "Runs each file once through the fuzz target, each within SECONDS of processor time\n"
                         "(10; six times as many in all) and MB of resident growth (512).\n",
                         g_program);
            return 2;
        } else {
            const QString path = QFile::decodeName(argv[i]);
            const QFileInfo info(path);
            if (info.isDir()) {
                const QDir dir(path);
                for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
                    inputs << dir.filePath(name);
            } else if (info.isFile()) {
                inputs << path;
            } else {
                std::fprintf(stderr, "%s: %s: no such file or folder\n", g_program, argv[i]);
                return 2;
            }
        }
    }

    LLVMFuzzerInitialize(&argc, &argv);
    if (__sanitizer_set_death_callback)
        __sanitizer_set_death_callback(onDeath);
    std::signal(SIGABRT, onSignal);
    std::signal(SIGILL, onSignal);
    std::thread(watch, bounds).detach();

    for (const QString &input : std::as_const(inputs)) {
        QFile file(input);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s: %s: cannot be read\n", g_program, qPrintable(input));
            return 2;
        }
        const QByteArray bytes = file.readAll();
        file.close();
        const std::string name = QFile::encodeName(input).toStdString();
        g_startRssPages.store(residentPages());
        g_startedAt.store(Clock::now().time_since_epoch().count());
        g_startCpu.store(cpuSeconds());
        g_current.store(name.c_str());
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
        g_current.store(nullptr);
    }
    std::printf("%s: %lld input(s), each within %d s of processor time and %ld MB\n", g_program,
                static_cast<long long>(inputs.size()), bounds.seconds, bounds.megabytes);
    return 0;
}
