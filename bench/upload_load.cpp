// The upload queue on real time against the local stand-in service on
// loopback: every file given goes through addList (drafts at their defaults,
// quality 75 within 2,000,000 pixels, or with "finals" unchanged as finals)
// and the run ends when the last one is registered. Prints one line:
//   wall_ms (first start to the last registration, the 300 ms start delay
//   left out), stall_ms (the longest the UI loop did not turn, seen by the
//   1 ms probe of loop_probe.h), over16 (turns more than 16 ms late), busy_ms (the most CPU the
//   loop's thread spent between two turns), inflight (the most items in
//   flight at once), done, failed, peak_kib (VmHWM).
// Run by bench/bench_upload.sh; QYC_DEVSERVER names the devserver.

#include "controller/controller_registry.h"
#include "controller/upload/upload_controller.h"
#include "dev_server_process.h"
#include "loop_probe.h"
#include "peak_rss.h"
#include "platform/app_settings.h"
#include "platform/paint_threads.h"
#include "platform/quick_wakeups.h"
#include "test_env.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    askForQuickWakeUps();  // as the program does at its start
    reservePaintThreads(); // as the program does after its first frame
    QStringList args = app.arguments().mid(1);
    const bool finals = !args.isEmpty() && args.first() == QStringLiteral("finals");
    if (finals)
        args.removeFirst();
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: upload_load [finals] FILE...\n");
        return 2;
    }

    TestEnv env;
    DevServerProcess dev;
    if (!dev.start()) {
        std::fprintf(stderr, "the devserver did not start (QYC_DEVSERVER)\n");
        return 1;
    }
    env.setSettings(dev.settings());
    if (!dev.signIn())
        return 1;
    auto *queue = ControllerRegistry::instance().put(std::make_unique<UploadController>());
    spinUntil([queue] { return !queue->uploadToken().isEmpty(); });
    const qint64 projectId = 1001;

    QList<UploadItemPtr> batch;
    for (const QString &path : std::as_const(args)) {
        auto item = std::make_shared<UploadItem>();
        item->type = finals ? UploadItem::Final : UploadItem::Draft;
        item->target = {projectId, QStringLiteral("bench")};
        item->name = QFileInfo(path).fileName();
        item->file = path;
        item->fileSize = QFileInfo(path).size();
        item->quality = finals ? 100 : 75;
        item->maxPixels = 2'000'000;
        batch << item;
    }

    int inflight = 0;
    QElapsedTimer wall;
    QObject::connect(queue, &UploadController::itemChanged, queue, [&] {
        if (!wall.isValid() && queue->getUploadingCount() > 0)
            wall.start();
        inflight = std::max(inflight, queue->getUploadingCount());
    });
    LoopProbe probe;
    probe.start();

    queue->addList(batch);
    const int total = int(batch.size());
    spinUntil([&] { return queue->getCompleteCount() + queue->getErrorCount() == total; }, 30 * 60 * 1000);
    const qint64 ms = wall.isValid() ? wall.elapsed() : -1;
    std::printf("files=%d wall_ms=%lld stall_ms=%lld over16=%d busy_ms=%.1f inflight=%d done=%d failed=%d "
                "peak_kib=%lld\n",
                total, static_cast<long long>(ms), static_cast<long long>(probe.stall()), probe.stallsOver16(),
                probe.busy(), inflight, queue->getCompleteCount(), queue->getErrorCount(),
                static_cast<long long>(peakRssKib()));
    for (const UploadItemPtr &item : queue->getErrorList())
        std::fprintf(stderr, "failed %s: %s\n", qPrintable(item->name), qPrintable(item->errorMsg.value_or(QString())));
    ControllerRegistry::instance().clear();
    return queue->getErrorCount() == 0 ? 0 : 1;
}
