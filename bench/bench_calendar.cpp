// The calendar's arithmetic and its page switch. Measured: one year's 24
// solar terms (the costly step behind a year's day labels), a cold pass over
// all 1,020 months (the 42 cells of each with their lunar dates and labels,
// the first time the process meets each year), the same pass warm, and the
// UI loop's own time for one switch to a month no view has computed yet: the
// page and its job on the switch, then the 42 cells and a paint when the
// worker's result arrives (thread CPU time of the UI thread, so the worker's
// share is left out). bench_calendar_reference.py times the outside
// references doing the same arithmetic.
//
//   cmake --preset bench && cmake --build build/bench --target bench_calendar
//   TZ=Asia/Shanghai QT_QPA_PLATFORM=offscreen build/bench/bench/bench_calendar

#include "controller/controller_registry.h"
#include "custom_calendar/model/calendar_controller.h"
#include "custom_calendar/model/calendar_logic.h"
#include "custom_calendar/utils/date_util.h"
#include "custom_calendar/utils/solar_term_util.h"
#include "custom_calendar/widget/calendar_container.h"
#include "custom_calendar/widget/calendar_view_widget.h"
#include "custom_calendar/widget/month_view.h"
#include "custom_calendar/widget/month_view_pager.h"
#include "widget/theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <benchmark/benchmark.h>
#include <ctime>

namespace {

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

void BM_GetSolarTerms(benchmark::State &state)
{
    int year = 1971;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SolarTermUtil::getSolarTerms(year));
        year = year == 2055 ? 1971 : year + 1;
    }
}
BENCHMARK(BM_GetSolarTerms)->Unit(benchmark::kMillisecond);

// Every month's grid and every cell's label. The first run is cold (the
// label caches fill year by year); the ones after it are warm.
void BM_AllMonthsGridAndLabels(benchmark::State &state)
{
    for (auto _ : state) {
        qsizetype chars = 0;
        for (int year = 1971; year <= 2055; ++year) {
            for (int month = 1; month <= 12; ++month) {
                const QList<DateModel> cells =
                    DateUtil::initCalendarForMonthView(year, month, {}, QDate(1971, 1, 1), QDate(2055, 12, 30), 0);
                for (const DateModel &d : cells)
                    chars += d.lunarString().size();
            }
        }
        benchmark::DoNotOptimize(chars);
    }
}
BENCHMARK(BM_AllMonthsGridAndLabels)
    ->Name("BM_AllMonthsGridAndLabels/cold")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllMonthsGridAndLabels)->Name("BM_AllMonthsGridAndLabels/warm")->Unit(benchmark::kMillisecond);

// Grids alone (what the worker does for one month), for the share of the labels.
void BM_OneMonthGrid(benchmark::State &state)
{
    int index = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(DateUtil::initCalendarForMonthView(1971 + index / 12, index % 12 + 1, {},
                                                                    QDate(1971, 1, 1), QDate(2055, 12, 30), 0));
        index = (index + 1) % 1020;
    }
}
BENCHMARK(BM_OneMonthGrid)->Unit(benchmark::kMicrosecond);

// One switch to a month no view has shown, on the UI loop. Months further
// and further from the start keep every switch uncached.
void BM_PageSwitchUncached(benchmark::State &state)
{
    CalendarController controller(DateModel::fromDate(QDate(2000, 1, 10)));
    CalendarViewWidget widget(&controller);
    widget.show();
    QCoreApplication::processEvents();
    int index = 0;
    double switchMs = 0, cellsMs = 0, paintMs = 0;
    for (auto _ : state) {
        const int page = (index * 37 + 500) % 1020; // a fresh month each time
        ++index;
        const DateModel &month = controller.monthList()[page];
        double t0 = threadCpuMs();
        controller.moveToCalendar(month.year, month.month);
        double t1 = threadCpuMs();
        switchMs += t1 - t0;
        MonthView *view = widget.container()->pager()->currentView();
        // Wait for the worker without counting the wait: only the UI thread's CPU.
        QEventLoop loop;
        QObject::connect(view, &MonthView::cellsReady, &loop, &QEventLoop::quit);
        t0 = threadCpuMs();
        if (view->items().isEmpty())
            loop.exec();
        t1 = threadCpuMs();
        cellsMs += t1 - t0;
        t0 = threadCpuMs();
        widget.repaint();
        t1 = threadCpuMs();
        paintMs += t1 - t0;
        state.SetIterationTime((switchMs + cellsMs + paintMs) / 1000.0 / index);
    }
    state.counters["switch_ms"] = switchMs / index;
    state.counters["cells_ms"] = cellsMs / index;
    state.counters["paint_ms"] = paintMs / index;
    state.counters["ui_total_ms"] = (switchMs + cellsMs + paintMs) / index;
}
BENCHMARK(BM_PageSwitchUncached)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    Theme::apply(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ControllerRegistry::instance().clear();
    return 0;
}
