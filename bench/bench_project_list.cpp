// The projects list at the size a busy photographer reaches: 2,000 projects
// loaded page by page (20 a page). Measured: regrouping the whole list by
// month (a reload, an update or a removal), one more page arriving (append,
// group, the grid's update), the relayout on a window resize, a scroll step,
// and the memory the list and its grid hold. Where the user waits for the
// screen, the time runs until the window is painted. The grid is virtual, so
// what it costs should not grow with the list. Covers are left empty: no
// downloads, only the client's own work.
//
//   cmake --preset bench && cmake --build build/bench --target bench_project_list
//   TZ=Asia/Shanghai QT_QPA_PLATFORM=offscreen build/bench/bench/bench_project_list

#include "controller/project/project_list_controller.h"
#include "page/widget/project/project_grid_view.h"
#include "widget/theme.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QScrollBar>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

namespace {

constexpr int kPerMonth = 25; // a busy month

Project sample(qint64 id)
{
    Project p;
    p.id = id;
    p.title = QStringLiteral("林小满·西湖婚纱 %1").arg(id);
    // No cover: the timings are the client's own, without downloads.
    p.draftPhotoCount = 120;
    p.finalPhotoCount = 30;
    p.status = 2 + id % 5;
    p.createTime = QDateTime(QDate(2025, 12, 20).addMonths(-int(id / kPerMonth)), QTime(12, 0)).toMSecsSinceEpoch();
    p.lastUpdateTime = p.createTime;
    return p;
}

// The list with pages served from memory, so only the client's own work is timed.
class MemoryList final : public ProjectListController
{
public:
    qint64 total = 0;

    // The loaded list set at once (untimed set-ups).
    void reset(QList<Project> list) { replaceList(std::move(list)); }

protected:
    QCoro::Task<std::optional<RecordList<Project>>> fetchPage(qint64 offset) override
    {
        QList<Project> page;
        for (qint64 i = offset; i < std::min(total, offset + ProjectGrid::kPageSize); ++i)
            page.append(sample(i));
        co_return page;
    }
    qint64 groupTime(const Project &p) const override { return p.createTime; }
};

// The process's resident memory: everything the list and the grid hold,
// large blocks and pixmaps included. Freed memory goes back first, so that
// what is measured after is what was added.
qint64 residentBytes()
{
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * ::sysconf(_SC_PAGESIZE) : -1;
}

// What the user waits for after a change: the posted layouts, then the paint
// of the window, as the event loop would run them.
void paintNow()
{
    QCoreApplication::sendPostedEvents();
}

struct Loaded
{
    MemoryList list;
    ProjectGridView grid{&list, QStringLiteral("以上是全部项目了~")};

    explicit Loaded(qint64 n)
    {
        list.total = n;
        grid.resize(1040, 680);
        grid.setColumns(4);
        grid.show();
        while (list.projectList().size() < n) {
            list.loadMore();
            grid.sync();
        }
        QCoreApplication::processEvents();
        paintNow();
    }
};

void BM_Regroup(benchmark::State &state)
{
    MemoryList list;
    QList<Project> all;
    for (qint64 i = 0; i < state.range(0); ++i)
        all.append(sample(i));
    list.reset(std::move(all));
    for (auto _ : state) {
        list.groupProjectList();
        benchmark::DoNotOptimize(list.groupList().data());
    }
    state.counters["groups"] = double(list.groupList().size());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Regroup)->Arg(200)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond)->Complexity();

// One more page arriving when `range` projects are loaded: append, regroup,
// the grid's update (layout of the groups, the cards on screen) and its paint.
void BM_AppendPage(benchmark::State &state)
{
    Loaded loaded(state.range(0));
    MemoryList &list = loaded.list;
    const QList<Project> base = list.projectList();
    for (auto _ : state) {
        state.PauseTiming();
        QList<Project> copy = base;
        copy.reserve(base.size() + ProjectGrid::kPageSize); // the copy is made here, untimed
        list.reset(std::move(copy));
        list.total = base.size() + ProjectGrid::kPageSize;
        state.ResumeTiming();
        list.loadMore();
        loaded.grid.sync();
        paintNow();
    }
    state.counters["cardWidgets"] = loaded.grid.cardWidgets();
}
BENCHMARK(BM_AppendPage)->Arg(200)->Arg(500)->Arg(1000)->Arg(1980)->Unit(benchmark::kMicrosecond);

// A window resize: 4 <-> 6 columns and new card sizes, the cards on screen
// placed again and painted.
void BM_ResizeRelayout(benchmark::State &state)
{
    Loaded loaded(state.range(0));
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        loaded.grid.resize(wide ? 1560 : 1040, 680);
        loaded.grid.setColumns(wide ? 6 : 4);
        paintNow();
    }
    state.counters["cardWidgets"] = loaded.grid.cardWidgets();
}
BENCHMARK(BM_ResizeRelayout)->Arg(200)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

// One scroll step of a screen, painted; from the top to the end of the list
// and over again.
void BM_ScrollStep(benchmark::State &state)
{
    Loaded loaded(state.range(0));
    QScrollBar *bar = loaded.grid.verticalScrollBar();
    for (auto _ : state) {
        const int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        paintNow();
    }
    state.counters["cardWidgets"] = loaded.grid.cardWidgets();
}
BENCHMARK(BM_ScrollStep)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

// A small list shown once, so that the program's fonts and the first card's
// caches are there before memory is measured. Its widgets must go before the
// application does: main() lets it go, not the exit's static destructors.
std::unique_ptr<Loaded> g_warm;

// The resident memory the loaded list and its grid add (the program's fonts
// and the first card's caches are warmed up before).
void BM_Memory(benchmark::State &state)
{
    if (!g_warm)
        g_warm = std::make_unique<Loaded>(40);
    for (auto _ : state) {
        const qint64 before = residentBytes();
        auto loaded = std::make_unique<Loaded>(state.range(0));
        const qint64 after = residentBytes();
        state.counters["residentKiB"] = double(after - before) / 1024.0;
        state.counters["bytesPerProject"] = double(after - before) / double(state.range(0));
        state.counters["cardWidgets"] = loaded->grid.cardWidgets();
        state.counters["sizeofProject"] = double(sizeof(Project));
    }
}
BENCHMARK(BM_Memory)->Arg(200)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Theme::apply(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_warm.reset();
    return 0;
}
