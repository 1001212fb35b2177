#include "fuzz_support.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

QTemporaryDir *g_scratch = nullptr;

} // namespace

// The program's own surroundings: no display, China's time (the pay times of
// the wallet's rows), a GUI application for the painters and the picture
// plugins. Called once, before the first input.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", "Asia/Shanghai");
    tzset();
    // Qt's warnings about a broken picture are expected by the thousand.
    qputenv("QT_LOGGING_RULES", "*.warning=false;qt.*=false");
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QGuiApplication *app = new QGuiApplication(argc, argv);
    Q_UNUSED(app);
    g_scratch = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/qyc-fuzz-XXXXXX"));
    if (!g_scratch->isValid()) {
        std::fprintf(stderr, "fuzz: no scratch folder in %s\n", qPrintable(QDir::tempPath()));
        std::exit(2);
    }
    std::atexit([] { delete g_scratch; });
    return 0;
}

namespace FuzzSupport {

QString scratchDir()
{
    return g_scratch->path();
}

QString writeScratch(const QString &name, const QByteArray &bytes)
{
    const QString path = g_scratch->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", qPrintable(path));
        std::exit(2);
    }
    return path;
}

void broken(const char *what, const char *file, int line)
{
    std::fprintf(stderr, "fuzz: broken at %s:%d: %s\n", file, line, what);
    std::fflush(stderr);
    std::abort();
}

} // namespace FuzzSupport
