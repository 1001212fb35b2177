// The drafts pane with 5,000 drafts served by the local stand-in service, on
// real time: the time to the first screen of cards with their thumbnails,
// the worst frame while the wheel scrolls from the top to the bottom at one
// notch per frame (pages of 50 arriving on the way), the peak memory, and a
// 300-photo gallery stepped through with the right arrow key back to back,
// then back with the left arrow key held (auto-repeat). Run by hand:
//
//   cmake --preset bench && cmake --build --preset bench --target photo_panes_load
//   QT_QPA_PLATFORM=offscreen build/bench/bench/photo_panes_load
#include "controller/project/photo/wait_select_controller.h"
#include "controller/project/project_detail_controller.h"
#include "dev_server_process.h"
#include "loop_probe.h"
#include "page/pane/project/wait_select_pane.h"
#include "page/project_page.h"
#include "page/widget/custom/photo_thumbs.h"
#include "page/widget/custom/zoom_image_view.h"
#include "page/widget/photo/photo_gallery_page.h"
#include "page/widget/photo/photo_grid_view.h"
#include "peak_rss.h"
#include "platform/app_settings.h"
#include "platform/clock.h"
#include "platform/held_keys.h"
#include "service/base_service.h"
#include "service/project_service.h"
#include "ui_app_fixture.h"
#include "ui_project_support.h"
#include "wait_asleep.h"

#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <ctime>

namespace {

// CPU time of the calling thread: a frame long on the wall but short on the
// loop's own CPU was the machine withholding the core, not work on the loop.
qint64 threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Paints until every card on screen has its thumbnail.
bool thumbnailsIn(PhotoGridView *grid, int timeoutMs)
{
    return spinUntil(
        [grid] {
            const int before = grid->thumbs()->started();
            grid->viewport()->repaint();
            return grid->thumbs()->inFlight() == 0 && grid->thumbs()->started() == before;
        },
        timeoutMs);
}

} // namespace

class PhotoPanesLoad : public QObject
{
    Q_OBJECT
private slots:
    void fiveThousandDrafts()
    {
        AppFixture f;
        Clock::setInstance(nullptr); // real time
        HeldKeys::instance().install();
        DevServerProcess dev;
        QVERIFY(f.startOnDevServer(dev));

        const QList<Project> projects = await(ProjectService::search(QString(), 0, 0));
        QVERIFY(!projects.isEmpty());
        const Project project = projects.first();
        const QJsonObject made = await(BaseService::postData(
            QStringLiteral("/dev/drafts"), {{QStringLiteral("pid"), project.id}, {QStringLiteral("count"), 5000}}));
        QCOMPARE(made.value(QStringLiteral("data")).toInt(), 5000);

        QElapsedTimer clock;
        clock.start();
        f.nav().push(new ProjectPage(project));
        auto *page = qobject_cast<ProjectPage *>(f.nav().currentPage());
        auto *pane = qobject_cast<WaitSelectPane *>(page->paneAt(ProjectDetailController::Drafts));
        QVERIFY(pane);
        QVERIFY(spinUntil([pane] { return !pane->controller()->photoList().isEmpty(); }, 30000));
        PhotoGridView *grid = pane->grid();
        QVERIFY(thumbnailsIn(grid, 60000));
        const qint64 firstScreen = clock.elapsed();

        // One wheel notch per frame, a frame being the event, the replies that
        // came in and a full repaint of the grid.
        qint64 worst = 0;
        qint64 worstLanding = 0; // frames in which a page of 50 arrived
        qint64 worstPlain = 0;
        int slowLanding = 0;
        int frames = 0;
        int slow = 0;
        int slowOnCpu = 0; // frames over 16 ms of the loop thread's own CPU
        qint64 worstCpu = 0;
        clock.restart();
        const QPointF at(200, 200);
        while (true) {
            const qsizetype before = pane->controller()->photoList().size();
            QElapsedTimer frame;
            frame.start();
            const qint64 cpuBefore = threadCpuNs();
            QWheelEvent e(at, grid->viewport()->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
            QApplication::sendEvent(grid->viewport(), &e);
            QCoreApplication::processEvents();
            grid->viewport()->repaint();
            const qint64 ns = frame.nsecsElapsed();
            const qint64 cpu = threadCpuNs() - cpuBefore;
            worstCpu = std::max(worstCpu, cpu);
            slowOnCpu += cpu > 16'000'000 ? 1 : 0;
            const bool landed = pane->controller()->photoList().size() != before;
            worst = std::max(worst, ns);
            (landed ? worstLanding : worstPlain) = std::max(landed ? worstLanding : worstPlain, ns);
            slow += ns > 16'000'000 ? 1 : 0;
            slowLanding += ns > 16'000'000 && landed ? 1 : 0;
            ++frames;
            const bool atEnd = grid->verticalScrollBar()->value() == grid->verticalScrollBar()->maximum();
            if (atEnd && pane->controller()->photoList().size() >= 5000 && !pane->controller()->isLoadingMore())
                break;
            if (atEnd) // waiting for the next page: the loop keeps turning
                QTest::qWait(1);
            QVERIFY2(clock.elapsed() < 600000, "scrolling took over ten minutes");
        }
        const qint64 scrollMs = clock.elapsed();
        const qint64 peakAfterScroll = peakRssKib();

        // The gallery of the first 300 drafts, stepped through with the right
        // arrow back to back, from the first step right after it opened.
        QList<PhotoDraft> three = pane->controller()->photoList().mid(0, 300);
        auto *gallery = PhotoGalleryPage::open(pane, project.id, three, 0, PhotoGalleryPage::Kind::Drafts);
        QVERIFY(gallery);
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        gallery->setFocus();
        qint64 galleryWorst = 0;
        qint64 firstStep = 0;
        int gallerySlow = 0;
        clock.restart();
        for (int i = 0; i < 299; ++i) {
            QElapsedTimer frame;
            frame.start();
            QTest::keyPress(gallery, Qt::Key_Right);
            QTest::keyRelease(gallery, Qt::Key_Right);
            QCoreApplication::processEvents();
            gallery->repaint();
            const qint64 ns = frame.nsecsElapsed();
            firstStep = i == 0 ? ns : firstStep;
            galleryWorst = std::max(galleryWorst, ns);
            gallerySlow += ns > 16'000'000 ? 1 : 0;
        }
        const qint64 galleryMs = clock.elapsed();

        // Then the left arrow held back to the start: auto-repeated presses
        // 33 ms apart, the loop turning between them as in the program.
        qint64 heldWorst = 0;
        int heldSlow = 0;
        int heldShown = 0; // steps that found their picture ready
        int heldSlowLanding = 0;
        qint64 heldWorstKey = 0;    // the key press handled
        qint64 heldWorstEvents = 0; // the events waiting after it
        LoopProbe probe;
        probe.start();
        clock.restart();
        for (int i = 0; i < 299; ++i) {
            QElapsedTimer frame;
            frame.start();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier, QString(), i > 0);
            QApplication::sendEvent(gallery, &press);
            const bool readyAtOnce = gallery->zoomView()->hasImage();
            const qint64 beforeEvents = frame.nsecsElapsed();
            QCoreApplication::processEvents();
            const qint64 events = frame.nsecsElapsed() - beforeEvents;
            gallery->repaint();
            const qint64 ns = frame.nsecsElapsed();
            heldWorstEvents = std::max(heldWorstEvents, events);
            heldWorstKey = std::max(heldWorstKey, beforeEvents);
            heldWorst = std::max(heldWorst, ns);
            heldSlow += ns > 16'000'000 ? 1 : 0;
            // Slow steps whose own picture came in during the step: its
            // arrival and first paint are inside the step.
            heldSlowLanding += ns > 16'000'000 && !readyAtOnce ? 1 : 0;
            heldShown += gallery->zoomView()->hasImage() ? 1 : 0;
            waitAsleep([&] { return frame.elapsed() >= 33; }, -1, 1);
        }
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier);
        QApplication::sendEvent(gallery, &release);
        const qint64 heldMs = clock.elapsed();

        std::printf(
            "drafts=5000 first_screen_ms=%lld scroll_frames=%d scroll_ms=%lld worst_frame_ms=%.2f "
            "frames_over_16ms=%d (with a page arriving: %d, worst %.2f ms; others worst %.2f ms) peak_rss_mb=%.1f "
            "loop_cpu: worst %.2f ms, %d frames over 16 ms\n",
            firstScreen, frames, scrollMs, worst / 1e6, slow, slowLanding, worstLanding / 1e6, worstPlain / 1e6,
            peakAfterScroll / 1024.0, worstCpu / 1e6, slowOnCpu);
        std::printf("gallery=300 steps=299 total_ms=%lld first_step_ms=%.2f worst_step_ms=%.2f steps_over_16ms=%d\n",
                    galleryMs, firstStep / 1e6, galleryWorst / 1e6, gallerySlow);
        std::printf("gallery held key: steps=299 total_ms=%lld worst_step_ms=%.2f steps_over_16ms=%d "
                    "longest_loop_stall_ms=%lld steps_with_picture=%d peak_rss_mb=%.1f slow_steps_landing=%d "
                    "worst_key_ms=%.2f worst_events_ms=%.2f\n",
                    heldMs, heldWorst / 1e6, heldSlow, probe.stall(), heldShown, peakRssKib() / 1024.0, heldSlowLanding,
                    heldWorstKey / 1e6, heldWorstEvents / 1e6);
    }
};

QTEST_MAIN(PhotoPanesLoad)
#include "photo_panes_load.moc"
