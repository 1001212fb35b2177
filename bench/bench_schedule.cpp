// The schedule at a busy photographer's size, against the local stand-in
// service: a month with 300 plans and 2,000 reservations waiting. Measured on
// the UI thread (its CPU time, so waits for the service and the workers are
// left out):
//   - a month switch once the month's grid is cached: the switch, then taking
//     in the month's settings and plans with the paints they cause (and, for
//     scale, one forced paint of the whole window);
//   - one more page of reservations with 2,000 already loaded: taking in the
//     page, placing its cards and a paint;
// and, in wall time, the export of the month's 300 plans against a bare
// libxlsxwriter program writing the same cells.
//
//   cmake --preset bench && cmake --build build/bench --target bench_schedule devserver
//   TZ=Asia/Shanghai QT_QPA_PLATFORM=offscreen build/bench/bench/bench_schedule

#include "controller/controller_registry.h"
#include "controller/schedule/reservation_list_controller.h"
#include "controller/schedule/schedule_controller.h"
#include "custom_calendar/model/calendar_controller.h"
#include "custom_calendar/model/calendar_logic.h"
#include "model/photog.h"
#include "page/pane/schedule/schedule_pane.h"
#include "page/widget/schedule/reservation_list_dialog.h"
#include "page/widget/schedule/reservation_masonry.h"
#include "platform/app_settings.h"
#include "platform/kv_store.h"
#include "platform/token_protector.h"
#include "service/base_service.h"
#include "service/http_client.h"
#include "service/schedule_service.h"
#include "service/session.h"
#include "utils/xlsx_sheet_writer.h"
#include "wait_asleep.h"
#include "widget/theme.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <ctime>
#include <xlsxwriter.h>

namespace {

constexpr int kPlans = 300;
constexpr int kReservations = 2000;

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

bool spinUntil(const std::function<bool()> &done, int timeoutMs = 30000)
{
    return waitAsleep(done, timeoutMs);
}

// The stand-in service with the busy month, and a signed-in store.
struct Service
{
    QTemporaryDir config;
    QProcess process;
    QByteArray errors;

    bool start()
    {
        qputenv("QYC_CONFIG_DIR", config.path().toUtf8());
        KvStore::instance().open(config.filePath(QStringLiteral("store.json")));
        TokenProtector::instance().setKeyFile(config.filePath(QStringLiteral("secret.key")));
        QString program = qEnvironmentVariable("QYC_DEVSERVER");
        if (program.isEmpty())
            program = QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/devserver/devserver");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QYC_DEV_NOTIFY_SECONDS"), QStringLiteral("0"));
        process.setProcessEnvironment(env);
        process.start(program, {QStringLiteral("--port"), QStringLiteral("0")});
        if (!process.waitForStarted(5000) || !spinUntil([&] { return process.canReadLine(); }))
            return false;
        AppSettings s = AppSettings::load(QString(), QProcessEnvironment());
        s.apiBaseUrl = QUrl(QString::fromUtf8(process.readLine()).trimmed());
        s.cdnBaseUrl = s.apiBaseUrl;
        AppSettings::setInstance(s);
        KvStore::instance().setValue(QStringLiteral("version"), QStringLiteral("100"));
        KvStore::instance().setValue(QStringLiteral("platform"), QStringLiteral("windows"));
        return signIn() &&
               QCoro::waitFor(BaseService::postData(QStringLiteral("/dev/schedule/bulk"),
                                                    {{QStringLiteral("plans"), kPlans},
                                                     {QStringLiteral("reservations"), kReservations + 400}}))
                       .value(QStringLiteral("code"))
                       .toString() == QLatin1String("0000");
    }
    bool signIn()
    {
        const QString mobile = QStringLiteral("13800138000");
        QCoro::waitFor(
            BaseService::postData(QStringLiteral("/login/code/get"), {{QStringLiteral("mobileNum"), mobile}}));
        QString code;
        const QRegularExpression re(QStringLiteral("code for %1: (\\d+)").arg(mobile));
        spinUntil([&] {
            errors += process.readAllStandardError();
            const auto m = re.match(QString::fromUtf8(errors));
            code = m.captured(1);
            return m.hasMatch();
        });
        const QJsonObject reply = QCoro::waitFor(BaseService::postData(
            QStringLiteral("/login/code"), {{QStringLiteral("mobileNum"), mobile}, {QStringLiteral("code"), code}}));
        const auto photog = Photog::fromJson(reply.value(QStringLiteral("data")).toObject());
        // Through the session, as the sign-in page does: the requests' headers
        // come from the session, not from the store.
        return photog && QCoro::waitFor(Session::instance().signIn(*photog));
    }
    ~Service()
    {
        process.kill();
        process.waitForFinished(2000);
    }
};

Service *g_service = nullptr;

bool quiet()
{
    return spinUntil([] { return HttpClient::openExchanges() == 0; });
}

// Switching between this month (its 300 plans) and the next, both grids cached.
void BM_MonthSwitchCached(benchmark::State &state)
{
    QWidget window;
    window.resize(1600, 900);
    auto *pane = new SchedulePane(&window);
    pane->setGeometry(window.rect());
    window.show();
    ScheduleController *c = pane->controller();
    if (!spinUntil([&] { return pane->showsContent() && c->plans().size() >= kPlans; })) {
        state.SkipWithError("the month's plans did not come");
        return;
    }
    quiet();
    CalendarController *calendar = c->calendarController();
    // Both months seen once: their grids are made and cached.
    calendar->moveToNextMonth();
    spinUntil([&] { return pane->calendar() && quiet(); });
    calendar->moveToPreviousMonth();
    spinUntil([&] { return c->plans().size() >= kPlans && quiet(); });

    double switchMs = 0, loadMs = 0, paintMs = 0;
    int n = 0;
    for (auto _ : state) {
        const bool forward = n % 2 == 0;
        ++n;
        double t0 = threadCpuMs();
        if (forward)
            calendar->moveToNextMonth();
        else
            calendar->moveToPreviousMonth();
        double t1 = threadCpuMs();
        switchMs += t1 - t0;
        t0 = threadCpuMs();
        // The settings and plans come in, with the paints they cause; the
        // waiting itself costs the thread nothing.
        quiet();
        t1 = threadCpuMs();
        loadMs += t1 - t0;
        // For scale: one forced paint of the whole window.
        t0 = threadCpuMs();
        window.repaint();
        t1 = threadCpuMs();
        paintMs += t1 - t0;
        state.SetIterationTime((switchMs + loadMs) / 1000.0 / n);
    }
    state.counters["switch_ms"] = switchMs / n;
    state.counters["load_ms"] = loadMs / n;
    state.counters["ui_total_ms"] = (switchMs + loadMs) / n;
    state.counters["full_repaint_ms"] = paintMs / n;
    ControllerRegistry::instance().remove<ScheduleController>();
}
BENCHMARK(BM_MonthSwitchCached)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);

// One more page of 20 with 2,000 reservations loaded.
void BM_ReservationPageAppend(benchmark::State &state)
{
    QWidget window;
    window.resize(1600, 900);
    auto *dialog = new ReservationListDialog(&window);
    window.show();
    ReservationListController *c = dialog->controller();
    spinUntil([&] { return !c->isLoading(); });
    // Page by page to 2,000; a page that brings nothing ends the wait.
    for (qsizetype before = -1; c->reservations().size() < kReservations && c->reservations().size() > before;) {
        before = c->reservations().size();
        QCoro::waitFor(c->loadMore());
    }
    if (c->reservations().size() < kReservations) {
        state.SkipWithError("the reservations stopped coming before 2,000");
        return;
    }
    quiet();
    double appendMs = 0, paintMs = 0;
    int n = 0;
    for (auto _ : state) {
        ++n;
        const qsizetype before = c->reservations().size();
        double t0 = threadCpuMs();
        c->loadMore();
        if (!spinUntil([&] { return c->reservations().size() > before && !c->isLoadingMore(); })) {
            state.SkipWithError("a page did not come");
            break;
        }
        double t1 = threadCpuMs();
        appendMs += t1 - t0;
        t0 = threadCpuMs();
        window.repaint();
        t1 = threadCpuMs();
        paintMs += t1 - t0;
        state.SetIterationTime((appendMs + paintMs) / 1000.0 / n);
    }
    state.counters["loaded"] = double(c->reservations().size());
    state.counters["append_ms"] = appendMs / n;
    state.counters["paint_ms"] = paintMs / n;
    state.counters["ui_total_ms"] = (appendMs + paintMs) / n;
    state.counters["cards_made"] =
        double(dialog->grid()->findChildren<QWidget *>(QStringLiteral("reservationCard")).size());
}
BENCHMARK(BM_ReservationPageAppend)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

QList<Plan> &monthPlans()
{
    static QList<Plan> plans = [] {
        const QDate today = QDate::currentDate();
        const qint64 start = QDateTime(QDate(today.year(), today.month(), 1), QTime(0, 0)).toMSecsSinceEpoch();
        return QCoro::waitFor(ScheduleService::getPlanList(start));
    }();
    return plans;
}

// The program's export: the sheet from the plans, then the workbook beside the file and moved over it.
void BM_ExportMonth(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("month.xlsx"));
    const QList<Plan> &plans = monthPlans();
    for (auto _ : state) {
        const bool ok = XlsxSheetWriter::writeSheet(path, ScheduleController::exportSheet(plans));
        benchmark::DoNotOptimize(ok);
    }
    state.counters["plans"] = double(plans.size());
}
BENCHMARK(BM_ExportMonth)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A bare libxlsxwriter program writing the same cells (texts ready as UTF-8).
void BM_ExportMonthBareLibxlsxwriter(benchmark::State &state)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("bare.xlsx")));
    const XlsxSheet sheet = ScheduleController::exportSheet(monthPlans());
    std::vector<std::vector<std::string>> rows;
    rows.emplace_back();
    for (const QString &h : sheet.header)
        rows.back().push_back(h.toStdString());
    for (const QStringList &r : sheet.rows) {
        rows.emplace_back();
        for (const QString &v : r)
            rows.back().push_back(v.toStdString());
    }
    for (auto _ : state) {
        lxw_workbook *workbook = workbook_new(path.constData());
        lxw_worksheet *ws = workbook_add_worksheet(workbook, "档期安排");
        lxw_format *title = workbook_add_format(workbook);
        format_set_font_name(title, "Calibri Light");
        format_set_font_size(title, 18);
        format_set_font_color(title, 0x44546A);
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t col = 0; col < rows[r].size(); ++col) {
                if (!rows[r][col].empty())
                    worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(col), rows[r][col].c_str(),
                                           r == 0 ? title : nullptr);
            }
        }
        benchmark::DoNotOptimize(workbook_close(workbook));
    }
}
BENCHMARK(BM_ExportMonthBareLibxlsxwriter)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    Theme::apply(app);
    Service service;
    if (!service.start()) {
        std::fprintf(stderr, "bench_schedule: the devserver did not come up (set QYC_DEVSERVER)\n");
        return 1;
    }
    g_service = &service;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ControllerRegistry::instance().clear();
    return 0;
}
