// The folder tools as the program runs them: their dialogs shown (offscreen),
// their controllers doing the work, for bench_tools.sh.
//
//   bench_tools compress OUTDIR PARALLEL PHOTO...  a batch to 5 MP at quality 75
//   bench_tools split SRCDIR DESDIR NAMES.txt [noprobe]
//                                                   a copy-mode split; noprobe: without the
//                                                   1 ms probe, whose own wake-ups cost about
//                                                   0.15 s of CPU a second (a CPU figure to set
//                                                   beside cp's; stall_ms is then 0)
//   bench_tools delete DIR NAMES.txt                deletes the named photos and their raw files
//   bench_tools match NAMES.txt DIR                 the split dialog's matching only (best of 5)
//   bench_tools idle                                the stall probe alone, for the machine's baseline
//
// Each mode prints "wall_ms=<run> stall_ms=<longest time the UI loop did not turn>
// over16=<turns more than 16 ms late> busy_ms=<most CPU the loop's thread spent between two turns>".
#include "controller/tools/compress_tool_controller.h"
#include "controller/tools/delete_tool_controller.h"
#include "controller/tools/filter_tool_controller.h"
#include "filetools/name_list.h"
#include "loop_probe.h"
#include "page/delete_tool_page.h"
#include "page/widget/tools/compress_tool_dialog.h"
#include "page/widget/tools/filter_tool_dialog.h"
#include "platform/file_dialogs.h"
#include "platform/paint_threads.h"
#include "platform/quick_wakeups.h"
#include "wait_asleep.h"
#include "widget/theme.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QQueue>
#include <QSet>
#include <QWindow>

#include <cstdio>

namespace {

// Answers the folder choosers from a queue; every other question is cancelled.
struct BenchDialogs
{
    QQueue<QString> folders;
    BenchDialogs()
    {
        FileDialogs::setForTests([this](const FileDialogs::Request &r) {
            if (r.kind != FileDialogs::Request::Kind::PickFolder || folders.isEmpty())
                return QStringList();
            return QStringList{folders.dequeue()};
        });
    }
    ~BenchDialogs() { FileDialogs::setForTests({}); }
};

bool spin(const std::function<bool()> &done)
{
    waitAsleep(done);
    return true;
}

// The window shown and painted, as it is long before anyone presses start:
// its first paint is no part of the run being measured.
void settle(QWidget &window)
{
    spin([&window] { return window.windowHandle() && window.windowHandle()->isExposed(); });
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void report(qint64 wall, const LoopProbe &probe)
{
    std::printf("wall_ms=%lld stall_ms=%lld over16=%d busy_ms=%.1f\n", static_cast<long long>(wall),
                static_cast<long long>(probe.stall()), probe.stallsOver16(), probe.busy());
}

int compressMode(const QString &outDir, int parallel, const QStringList &photos, BenchDialogs &dialogs)
{
    CompressToolDialog dialog;
    dialog.resize(CompressToolDialog::kMaxWidth, CompressToolDialog::kMaxHeight);
    dialog.show();
    CompressToolController *c = dialog.controller();
    c->push(photos);
    c->setParallel(parallel);
    dialogs.folders.enqueue(outDir);
    QCoro::waitFor(c->selectDesPath());
    settle(dialog);
    LoopProbe probe;
    QElapsedTimer wall;
    wall.start();
    probe.start();
    c->start();
    spin([c] { return c->status() == CompressToolController::Finished; });
    report(wall.elapsed(), probe);
    return c->failedCount() == 0 ? 0 : 1;
}

int splitMode(const QString &src, const QString &des, const QString &names, bool probed, BenchDialogs &dialogs)
{
    FilterToolDialog dialog(FilterToolController::Inputs{});
    dialog.resize(FilterToolDialog::kMaxWidth, FilterToolDialog::kMaxHeight);
    dialog.show();
    FilterToolController *c = dialog.controller();
    QCoro::waitFor(c->importTxt(names));
    dialogs.folders.enqueue(src);
    QCoro::waitFor(c->selectSrcPath());
    spin([c] { return !c->isMatching(); });
    dialogs.folders.enqueue(des);
    QCoro::waitFor(c->selectDesPath());
    settle(dialog);
    LoopProbe probe;
    QElapsedTimer wall;
    wall.start();
    if (probed)
        probe.start();
    const bool any = QCoro::waitFor(c->filtrate());
    report(wall.elapsed(), probe);
    std::fprintf(stderr, "split: %d copied, %lld failed\n", c->count(), static_cast<long long>(c->failures().size()));
    return any && c->failures().isEmpty() ? 0 : 1;
}

int deleteMode(const QString &dir, const QString &names, BenchDialogs &dialogs)
{
    DeleteToolPage page;
    page.resize(1280, 720);
    page.show();
    DeleteToolController *c = page.controller();
    dialogs.folders.enqueue(dir);
    QCoro::waitFor(c->chooseFolder());
    const QStringList wanted = NameList::readFile(names);
    const QSet<QString> set(wanted.cbegin(), wanted.cend());
    for (int i = 0; i < c->photoList().size(); ++i) {
        if (set.contains(QFileInfo(c->photoList().at(i)).fileName()))
            c->select(i);
    }
    settle(page);
    LoopProbe probe;
    QElapsedTimer wall;
    wall.start();
    probe.start();
    const bool allWent = QCoro::waitFor(c->deleteSelected());
    report(wall.elapsed(), probe);
    return allWent ? 0 : 1;
}

// The probe alone on an idle loop: what the machine's own load makes of a 1 ms timer.
int idleMode()
{
    LoopProbe probe;
    QElapsedTimer wall;
    wall.start();
    probe.start();
    spin([&wall] { return wall.elapsed() >= 3000; });
    report(wall.elapsed(), probe);
    return 0;
}

// The split dialog's matching as it runs when the names or the folder change:
// the folder listed and matched on the file pool, the lists handed back.
int matchMode(const QString &names, const QString &dir, BenchDialogs &dialogs)
{
    FilterToolDialog dialog(FilterToolController::Inputs{});
    dialog.resize(FilterToolDialog::kMaxWidth, FilterToolDialog::kMaxHeight);
    dialog.show();
    FilterToolController *c = dialog.controller();
    QCoro::waitFor(c->importTxt(names));
    dialogs.folders.enqueue(dir);
    QCoro::waitFor(c->selectSrcPath());
    spin([c] { return !c->isMatching(); });
    settle(dialog);
    qint64 best = -1;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        QCoro::waitFor(c->match());
        const qint64 ms = t.elapsed();
        best = best < 0 ? ms : std::min(best, ms);
    }
    std::printf("names=%lld matched=%lld best_ms=%lld\n", static_cast<long long>(c->nameList().size()),
                static_cast<long long>(c->matchList().size()), static_cast<long long>(best));
    return c->matchList().isEmpty() ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Theme::apply(app);
    askForQuickWakeUps();  // as the program does at its start
    reservePaintThreads(); // as the program does after its first frame
    BenchDialogs dialogs;
    const QStringList a = app.arguments();
    int rc = 2;
    if (a.size() >= 5 && a.at(1) == QLatin1String("compress"))
        rc = compressMode(a.at(2), a.at(3).toInt(), a.mid(4), dialogs);
    else if ((a.size() == 5 || (a.size() == 6 && a.at(5) == QLatin1String("noprobe"))) &&
             a.at(1) == QLatin1String("split"))
        rc = splitMode(a.at(2), a.at(3), a.at(4), a.size() == 5, dialogs);
    else if (a.size() == 4 && a.at(1) == QLatin1String("delete"))
        rc = deleteMode(a.at(2), a.at(3), dialogs);
    else if (a.size() == 2 && a.at(1) == QLatin1String("idle"))
        rc = idleMode();
    else if (a.size() == 4 && a.at(1) == QLatin1String("match"))
        rc = matchMode(a.at(2), a.at(3), dialogs);
    else
        std::fprintf(stderr, "usage: see the top of bench_tools.cpp\n");
    return rc;
}
