// A portfolio of 2,000 photos from the local stand-in service, on real time:
// the page opened in a 1280 x 800 window, then its photo grid scrolled to the
// end a screen at a time (each arrival at the end asks for the next 50), and
// back, each screen's pictures awaited before the next step. Prints the time to the first screen (page pushed to every
// visible tile showing its picture), the worst frame (a scroll step's layout and paint, measured synchronously) and the
// process's peak memory; then the photo viewer stepped 299 times with the arrow key. A load figure, run by hand:
//
//   cmake --preset bench && cmake --build --preset bench --target portfolio_photos_load
//   QT_QPA_PLATFORM=offscreen TZ=Asia/Shanghai build/bench/bench/portfolio_photos_load

#include "controller/catalog/item_photo_controller.h"
#include "controller/controller_registry.h"
#include "dev_server_process.h"
#include "page/item_page_opener.h"
#include "page/item_photo_gallery_page.h"
#include "page/portfolio_page.h"
#include "page/widget/catalog/item_photo_grid.h"
#include "page/widget/photo/photo_grid_view.h"
#include "page/widget/portfolio/pane_main.h"
#include "platform/app_settings.h"
#include "platform/clock.h"
#include "platform/paint_threads.h"
#include "platform/quick_wakeups.h"
#include "service/portfolio_service.h"
#include "ui_app_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScrollBar>

#include <cstdio>

namespace {

qint64 peakRssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

bool fill(const QString &origin, qint64 pid, int count)
{
    QNetworkAccessManager net;
    QNetworkRequest request(QUrl(origin + QStringLiteral("/dev/portfolio/photos")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply *reply = net.post(request, QStringLiteral(R"({"id": %1, "count": %2})").arg(pid).arg(count).toUtf8());
    spinUntil([reply] { return reply->isFinished(); }, 20000);
    const bool ok = reply->error() == QNetworkReply::NoError;
    reply->deleteLater();
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    askForQuickWakeUps();  // as the program does at its start
    reservePaintThreads(); // as the program does after its first frame
    constexpr int kPhotos = 2000;
    auto *fixture = new AppFixture;
    Clock::setInstance(nullptr); // real time: the grid's timers run as in the program
    fixture->env.writeVersionKeys();
    DevServerProcess dev;
    if (!dev.start()) {
        std::fprintf(stderr, "the stand-in service did not start\n");
        return 1;
    }
    AppSettings s = AppSettings::instance();
    s.apiBaseUrl = QUrl(dev.origin());
    s.cdnBaseUrl = QUrl(dev.origin() + QStringLiteral("/img"));
    AppSettings::setInstance(s);
    if (!dev.signIn())
        return 1;
    const QList<Portfolio> list = await(PortfolioService::getList(0, 0));
    if (list.isEmpty() || !fill(dev.origin(), list.first().id, kPhotos))
        return 1;
    const std::optional<Portfolio> portfolio = await(PortfolioService::getInfo(list.first().id));
    fixture->window->resize(1280, 800);
    fixture->window->show();
    fixture->nav().push(new QWidget);
    const qint64 rssBefore = peakRssKb();
    std::fprintf(stderr, "portfolio %lld filled with %d photos\n", static_cast<long long>(portfolio->id), kPhotos);

    QElapsedTimer first;
    first.start();
    openPortfolioPage(nullptr, *portfolio, nullptr);
    auto *page = qobject_cast<PortfolioPage *>(fixture->nav().currentPage());
    ItemPhotoGrid *grid = page->paneMain()->photos();
    auto *photos = ControllerRegistry::instance().find<PhotoPortController>(idTag(portfolio->id));
    spinUntil(
        [grid] {
            const auto [pictures, shown] = grid->picturesShown();
            return shown > 0 && pictures == shown;
        },
        60000);
    const qint64 firstScreenMs = first.elapsed();
    std::fprintf(stderr, "first screen after %lld ms\n", static_cast<long long>(firstScreenMs));

    // Down to the end, a screen at a time, then back up.
    QScrollBar *bar = grid->grid()->verticalScrollBar();
    qint64 worstFrameUs = 0;
    QList<qint64> frameUs;
    qint64 worstTurnUs = 0; // the longest turn of the loop while pictures arrive
    int frames = 0;
    const auto step = [&](int to) {
        QElapsedTimer frame;
        frame.start();
        bar->setValue(to);
        grid->grid()->viewport()->repaint();
        frameUs.append(frame.nsecsElapsed() / 1000);
        worstFrameUs = std::max(worstFrameUs, frameUs.last());
        ++frames;
        // A screen at a time, as one looks through the photos: each screen's
        // pictures arrive before the next step (their arrivals are frames too).
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 10000) {
            QElapsedTimer turn;
            turn.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 16);
            worstTurnUs = std::max(worstTurnUs, turn.nsecsElapsed() / 1000);
            const auto [pictures, shown] = grid->picturesShown();
            if (pictures == shown)
                break;
        }
    };
    QElapsedTimer total;
    total.start();
    while (photos->count() < kPhotos && total.elapsed() < 300000) {
        step(bar->value() + bar->pageStep());
        if (bar->value() >= bar->maximum())
            spinUntil([photos, bar] { return !photos->isLoadingMore() && bar->value() < bar->maximum(); }, 10000);
    }
    for (int i = 0; i < 20; ++i) // the last rows, with their pictures
        step(bar->maximum());
    while (bar->value() > 0)
        step(bar->value() - bar->pageStep());
    const qint64 scrollMs = total.elapsed();

    std::printf("photos loaded: %d of %d in %lld ms of scrolling (%d frames)\n", photos->count(), kPhotos,
                static_cast<long long>(scrollMs), frames);
    std::printf("time to first screen: %lld ms\n", static_cast<long long>(firstScreenMs));
    std::printf("worst frame: %.2f ms (scroll step, layout and paint)\n", worstFrameUs / 1000.0);
    std::sort(frameUs.begin(), frameUs.end());
    std::printf("median frame: %.2f ms, 95th percentile: %.2f ms\n", frameUs.value(frameUs.size() / 2) / 1000.0,
                frameUs.value(frameUs.size() * 95 / 100) / 1000.0);
    std::printf("worst loop turn while pictures arrive: %.2f ms\n", worstTurnUs / 1000.0);
    std::printf("peak memory: %lld MB (%lld MB before the page)\n", static_cast<long long>(peakRssKb() / 1024),
                static_cast<long long>(rssBefore / 1024));

    // The viewer over the first photo, stepped with the right arrow 299 times
    // back to back, from the first step right after it opened.
    ItemPhotoGalleryPage::open(page, *photos, 0);
    auto *viewer = qobject_cast<ItemPhotoGalleryPage *>(fixture->nav().currentPage());
    if (!viewer)
        return 1;
    QCoreApplication::processEvents();
    viewer->setFocus();
    qint64 firstStepNs = 0;
    qint64 worstStepNs = 0;
    int slowSteps = 0;
    for (int i = 0; i < 299; ++i) {
        QElapsedTimer frame;
        frame.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QApplication::sendEvent(viewer, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
        QApplication::sendEvent(viewer, &release);
        QCoreApplication::processEvents();
        viewer->repaint();
        const qint64 ns = frame.nsecsElapsed();
        firstStepNs = i == 0 ? ns : firstStepNs;
        worstStepNs = std::max(worstStepNs, ns);
        slowSteps += ns > 16'000'000 ? 1 : 0;
    }
    std::printf("viewer: 299 steps, first %.2f ms, worst %.2f ms, %d over 16 ms; peak memory %lld MB\n",
                firstStepNs / 1e6, worstStepNs / 1e6, slowSteps, static_cast<long long>(peakRssKb() / 1024));
    fixture->nav().pop();
    fixture->nav().pop();
    QCoreApplication::processEvents();
    delete fixture;
    return 0;
}
