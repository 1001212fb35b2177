// The wallet's spreadsheet export of 99,999 orders against the local stand-in
// service, as the pane runs it: from the request to the file on disk. One
// export per run (the peak memory is the process's); the loop's longest stall
// is the widest gap between the ticks of a 1 ms timer on the UI loop while
// the export runs. With --cells it also writes the cells it exported as tab
// separated text, for the bare libxlsxwriter program to write the same.
//
//   bench/bench_wallet_export.sh [runs]

#include "controller/controller_registry.h"
#include "controller/wallet/order_export.h"
#include "controller/wallet/order_reply_reader.h"
#include "controller/wallet/wallet_controller.h"
#include "model/photog.h"
#include "platform/app_settings.h"
#include "platform/kv_store.h"
#include "platform/token_protector.h"
#include "service/base_service.h"
#include "service/project_order_service.h"
#include "service/session.h"
#include "utils/xlsx_sheet_writer.h"
#include "wait_asleep.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <sys/resource.h>

namespace {

bool spinUntil(const std::function<bool()> &done, int timeoutMs = 60000)
{
    return waitAsleep(done, timeoutMs);
}

template <class T> T await(QCoro::Task<T> &&task)
{
    return QCoro::waitFor(std::move(task));
}

qint64 threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// CPU time of every thread of the process: the export runs on workers.
qint64 processCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

long peakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct DevServer
{
    QProcess process;
    QString origin;
    QByteArray err;

    bool start(const QString &program)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QYC_DEV_NOTIFY_SECONDS"), QStringLiteral("0"));
        process.setProcessEnvironment(env);
        process.start(program, {QStringLiteral("--port"), QStringLiteral("0")});
        if (!process.waitForStarted(5000) || !spinUntil([this] { return process.canReadLine(); }))
            return false;
        origin = QString::fromUtf8(process.readLine()).trimmed();
        return origin.startsWith(QLatin1String("http://"));
    }
    ~DevServer()
    {
        process.kill();
        process.waitForFinished(2000);
    }

    bool signIn(const QString &mobile)
    {
        await(BaseService::postData(QStringLiteral("/login/code/get"), {{QStringLiteral("mobileNum"), mobile}}));
        const QRegularExpression re(QStringLiteral("code for %1: (\\d+)").arg(mobile));
        QString code;
        spinUntil([&] {
            err += process.readAllStandardError();
            const auto m = re.match(QString::fromUtf8(err));
            code = m.hasMatch() ? m.captured(1) : QString();
            return !code.isEmpty();
        });
        const QJsonObject reply = await(BaseService::postData(
            QStringLiteral("/login/code"), {{QStringLiteral("mobileNum"), mobile}, {QStringLiteral("code"), code}}));
        const auto photog = Photog::fromJson(reply.value(QStringLiteral("data")).toObject());
        // Through the session, as the sign-in page does: the requests' headers
        // come from the session, not from the store.
        return photog && await(Session::instance().signIn(*photog));
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser args;
    const QString devserver =
        qEnvironmentVariableIsEmpty("QYC_DEVSERVER")
            ? QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/devserver/devserver")
            : qEnvironmentVariable("QYC_DEVSERVER");
    args.addOption(
        {QStringLiteral("devserver"), QStringLiteral("the stand-in service"), QStringLiteral("path"), devserver});
    args.addOption(
        {QStringLiteral("orders"), QStringLiteral("orders to export"), QStringLiteral("n"), QStringLiteral("99999")});
    args.addOption({QStringLiteral("out"), QStringLiteral("the spreadsheet"), QStringLiteral("path")});
    args.addOption({QStringLiteral("cells"), QStringLiteral("also write the cells as text"), QStringLiteral("path")});
    args.process(app);

    QTemporaryDir config;
    qputenv("QYC_CONFIG_DIR", config.path().toUtf8());
    KvStore::instance().open(config.filePath(QStringLiteral("store.json")));
    TokenProtector::instance().setKeyFile(config.filePath(QStringLiteral("secret.key")));
    KvStore::instance().setValue(QStringLiteral("version"), QStringLiteral("101"));
    KvStore::instance().setValue(QStringLiteral("platform"), QStringLiteral("windows"));

    DevServer dev;
    if (!dev.start(args.value(QStringLiteral("devserver")))) {
        std::fprintf(stderr, "no stand-in service\n");
        return 1;
    }
    AppSettings settings = AppSettings::load(QString(), QProcessEnvironment());
    settings.apiBaseUrl = QUrl(dev.origin);
    AppSettings::setInstance(settings);
    if (!dev.signIn(QStringLiteral("13800138000"))) {
        std::fprintf(stderr, "no sign-in\n");
        return 1;
    }
    const int orders = args.value(QStringLiteral("orders")).toInt();
    await(BaseService::postData(QStringLiteral("/dev/orders"), {{QStringLiteral("count"), orders}}));

    QWidget view;
    auto *wallet = ControllerRegistry::instance().put(std::make_unique<WalletController>(&view));
    spinUntil([wallet] { return !wallet->isLoading(); });
    const long baseline = peakRssKb();

    const QString out = args.isSet(QStringLiteral("out")) ? args.value(QStringLiteral("out"))
                                                          : config.filePath(QStringLiteral("orders.xlsx"));
    QFile::remove(out);
    // The loop's pulse: the widest gap between two ticks while the export
    // runs, in wall time and in the UI thread's own CPU time (the work that
    // held the loop, without the time the machine gave to other programs).
    QElapsedTimer pulse;
    qint64 last = 0, widest = 0, lastCpu = threadCpuNs(), widestCpu = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = pulse.nsecsElapsed();
        const qint64 cpu = threadCpuNs();
        widest = std::max(widest, now - last);
        widestCpu = std::max(widestCpu, cpu - lastCpu);
        last = now;
        lastCpu = cpu;
    });
    QElapsedTimer clock;
    const qint64 cpuBefore = processCpuNs();
    clock.start();
    pulse.start();
    tick.start();
    await(wallet->exportExcel(out));
    const qint64 ms = clock.elapsed();
    const qint64 cpuMs = (processCpuNs() - cpuBefore) / 1'000'000;
    tick.stop();

    const QFileInfo file(out);
    std::printf("export_ms %lld\nexport_cpu_ms %lld\nstall_ms %.1f\nstall_cpu_ms %.1f\npeak_rss_mb %.1f\n"
                "baseline_rss_mb %.1f\nfile_kb %lld\n",
                ms, cpuMs, widest / 1e6, widestCpu / 1e6, peakRssKb() / 1024.0, baseline / 1024.0, file.size() / 1024);

    // The phases on the same request, one after another on this thread: the
    // reply received and dropped as it comes (the floor's "receiving"), then
    // received whole, read into rows alone, and read and written with the
    // file's close.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const auto ask = [now](HttpClient::BodySink sink) {
        return await(ProjectOrderService::getListStreamed(1, ProjectOrderService::kExportPageSize, std::nullopt,
                                                          now - OrderExport::kWindowMs, now, std::move(sink)));
    };
    QElapsedTimer phase;
    phase.start();
    qint64 replyBytes = 0;
    const QJsonObject failure = ask([&replyBytes](QByteArray piece, qint64) { replyBytes += piece.size(); });
    const qint64 requestMs = phase.elapsed();
    QByteArray body;
    ask([&body](QByteArray piece, qint64) { body += piece; });
    phase.restart();
    {
        OrderReplyReader reader;
        OrderReplyReader::Rows rows;
        reader.feed(body, rows);
    }
    const qint64 readMs = phase.restart();
    {
        XlsxSheetWriter writer(config.filePath(QStringLiteral("phases.xlsx")));
        writer.open();
        writer.writeRow(OrderExport::headerRow());
        OrderExport::writePage(writer, body);
        const qint64 pageMs = phase.restart();
        writer.finish();
        const qint64 finishMs = phase.elapsed();
        std::printf("reply_mb %.1f\nphase_request_ms %lld\nphase_read_ms %lld\nphase_rows_ms %lld\n"
                    "phase_close_ms %lld\n",
                    replyBytes / 1048576.0, requestMs, readMs, pageMs - readMs, finishMs);
    }

    if (args.isSet(QStringLiteral("cells"))) {
        // The same cells, for the bare writer: the orders as the service holds them.
        QFile cells(args.value(QStringLiteral("cells")));
        if (!cells.open(QIODevice::WriteOnly))
            return 1;
        const QJsonObject page = await(ProjectOrderService::getList(1, 99999, std::nullopt,
                                                                    QDateTime::currentMSecsSinceEpoch() - 2'592'000'000,
                                                                    QDateTime::currentMSecsSinceEpoch()));
        cells.write(OrderExport::headerRow().join(QLatin1Char('\t')).toUtf8() + '\n');
        for (const ProjectOrder &o : ProjectOrderService::orders(page))
            cells.write(OrderExport::orderRow(o).join(QLatin1Char('\t')).toUtf8() + '\n');
    }
    ControllerRegistry::instance().clear();
    if (file.size() == 0) {
        // Whatever stopped the export stops the phases' request too: say what it was.
        const QJsonObject why = failure.isEmpty() ? QJsonDocument::fromJson(body).object() : failure;
        std::fprintf(stderr, "bench_wallet_export: the export wrote no file; the service answered %s %s\n",
                     qPrintable(why.value(QLatin1String("code")).toString()),
                     qPrintable(why.value(QLatin1String("message")).toString()));
    }
    return file.size() > 0 ? 0 : 1;
}
