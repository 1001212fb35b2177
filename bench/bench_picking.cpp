// The local picking run's import as the program runs it, for bench_picking.sh:
// the page shown (offscreen, 1280 x 720), a folder chosen, every photo's
// rating read on the workers, until the grid shows its first screen of
// thumbnails.
//
//   bench_picking import DIR   prints "wall_ms=<to a full grid> stall_ms=<longest
//                              UI-loop stall> photos=<n> shown=<tiles on screen>"
//   bench_picking gallery DIR  the folder imported, the viewer opened on the first
//                              photo by a double click on its tile, then stepped
//                              through with the right arrow one step at a time
//                              (the look-ahead settled before each) and back with
//                              the left arrow held (auto-repeat): prints "gallery
//                              steps:" and "gallery held key:" lines of figures
//   bench_picking idle         the stall probe alone, for the machine's baseline
#include "controller/controller_registry.h"
#include "controller/tools/pick/select_controller.h"
#include "loop_probe.h"
#include "page/pick/pick_galleries.h"
#include "page/pick/select_page.h"
#include "page/widget/custom/viewer_pictures.h"
#include "page/widget/custom/zoom_image_view.h"
#include "page/widget/navigation/navigator.h"
#include "page/widget/pick/pick_photo_grid.h"
#include "peak_rss.h"
#include "platform/held_keys.h"
#include "platform/paint_threads.h"
#include "platform/quick_wakeups.h"
#include "wait_asleep.h"
#include "widget/theme.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWindow>

#include <algorithm>
#include <cstdio>

namespace {

// With BENCH_TRACE set, every event the application delivers is timed, and a
// step over 16 ms prints those of its events that took over a millisecond
// (nested ones indented under the event that sent them).
class TracingApp final : public QApplication
{
public:
    struct Entry
    {
        int depth;
        int type;
        QByteArray receiver;
        qint64 ns;
    };

    TracingApp(int &argc, char **argv)
        : QApplication(argc, argv)
        , m_on(qEnvironmentVariableIsSet("BENCH_TRACE"))
    {}

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (!m_on)
            return QApplication::notify(receiver, event);
        // Read before: the receiver may be gone after its event.
        const int type = event->type();
        QByteArray who = receiver->metaObject()->className();
        if (!receiver->objectName().isEmpty())
            who += '/' + receiver->objectName().toUtf8();
        if (const QObject *parent = receiver->parent())
            who += QByteArray(" in ") + parent->metaObject()->className();
        const int depth = m_depth++;
        QElapsedTimer t;
        t.start();
        const bool done = QApplication::notify(receiver, event);
        --m_depth;
        if (const qint64 ns = t.nsecsElapsed(); ns > 1'000'000)
            m_log.append({depth, type, who, ns});
        return done;
    }

    void startStep() { m_log.clear(); }
    void printStep(const char *what, int index, qint64 ns) const
    {
        if (!m_on || ns <= 16'000'000)
            return;
        std::fprintf(stderr, "slow %s step %d: %.2f ms\n", what, index, ns / 1e6);
        for (const Entry &e : m_log) {
            std::fprintf(stderr, "  %*s%.2f ms  event %d to %s\n", 2 * e.depth, "", e.ns / 1e6, e.type,
                         e.receiver.constData());
        }
    }

private:
    bool m_on;
    int m_depth = 0;
    QList<Entry> m_log;
};

TracingApp *tracer()
{
    return static_cast<TracingApp *>(QCoreApplication::instance());
}

void spin(const std::function<bool()> &done)
{
    waitAsleep(done);
}

int importMode(const QString &dir)
{
    SelectPage page;
    page.resize(1280, 720);
    page.show();
    // The page shown and painted before the folder is chosen, as it is when a
    // photographer chooses one: its first paint is no part of the import.
    spin([&page] { return page.windowHandle() && page.windowHandle()->isExposed(); });
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    SelectController *c = page.controller();
    PickPhotoGrid *grid = page.grid();
    LoopProbe probe;
    QElapsedTimer wall;
    wall.start();
    probe.start();
    c->chooseFolder(&page, dir);
    spin([&] { return c->folderPath() && !c->isLoading() && page.showsGrid(); });
    const qint64 imported = wall.elapsed();
    // The first screen's thumbnails are asked for as the grid paints.
    spin([&] {
        grid->viewport()->update();
        return grid->visibleThumbnailsReady();
    });
    const qint64 ms = wall.elapsed();
    int shown = 0;
    for (int i = 0; i < grid->tiles().size(); ++i)
        shown += grid->tileRect(i).intersects(grid->viewport()->rect()) ? 1 : 0;
    std::printf("wall_ms=%lld stall_ms=%lld photos=%d shown=%d import_ms=%lld\n", static_cast<long long>(ms),
                static_cast<long long>(probe.stall()), int(c->photoList().size()), shown,
                static_cast<long long>(imported));
    ControllerRegistry::instance().clear();
    return c ? 0 : 1;
}

void mouse(QWidget *to, QEvent::Type type, QPoint at, ulong timestamp)
{
    QMouseEvent e(type, at, to->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    e.setTimestamp(timestamp);
    QApplication::sendEvent(to, &e);
}

// A step's figures: its time on the loop (the key handled, the events it
// queued, the repaint) and whether its picture was there at once.
struct Steps
{
    qint64 first = 0;
    qint64 worst = 0;
    int slow = 0;
    int withPicture = 0;
    int count = 0;

    void add(qint64 ns, bool pictureAtOnce)
    {
        first = count == 0 ? ns : first;
        worst = std::max(worst, ns);
        slow += ns > 16'000'000 ? 1 : 0;
        withPicture += pictureAtOnce ? 1 : 0;
        ++count;
    }
};

// One arrow-key press as the window gets it, timed to the end of the repaint
// that follows; `repeat` marks an auto-repeated one.
qint64 step(PickGalleryPage *gallery, Qt::Key key, bool repeat, bool release, bool &pictureAtOnce)
{
    tracer()->startStep();
    QElapsedTimer frame;
    frame.start();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), repeat);
    QApplication::sendEvent(gallery, &press);
    pictureAtOnce = gallery->viewer()->hasImage();
    if (release) {
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(gallery, &up);
    }
    QCoreApplication::processEvents();
    gallery->repaint();
    return frame.nsecsElapsed();
}

int galleryMode(const QString &dir)
{
    HeldKeys::instance().install();
    Navigator nav; // the window's navigator, which the grid opens the viewer on
    nav.resize(1280, 720);
    auto *page = new SelectPage;
    nav.push(page);
    nav.show();
    spin([&nav] { return nav.windowHandle() && nav.windowHandle()->isExposed(); });
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    askForQuickWakeUps();  // as the program does at its start
    reservePaintThreads(); // as the program does after its first frame
    SelectController *c = page->controller();
    PickPhotoGrid *grid = page->grid();
    c->chooseFolder(page, dir);
    spin([&] { return c->folderPath() && !c->isLoading() && page->showsGrid(); });
    spin([&] {
        grid->viewport()->update();
        return grid->visibleThumbnailsReady();
    });
    const int photos = int(c->photoList().size());

    // A double click on the first tile, as the photographer opens the viewer.
    QElapsedTimer clock;
    clock.start();
    const QPoint at = grid->tileRect(0).center();
    const ulong t = 100'000;
    mouse(grid->viewport(), QEvent::MouseButtonPress, at, t);
    mouse(grid->viewport(), QEvent::MouseButtonRelease, at, t + 60);
    mouse(grid->viewport(), QEvent::MouseButtonDblClick, at, t + 120);
    mouse(grid->viewport(), QEvent::MouseButtonRelease, at, t + 180);
    PickGalleryPage *gallery = nullptr;
    spin([&] {
        gallery = qobject_cast<PickGalleryPage *>(nav.currentPage());
        return gallery && gallery->isVisible();
    });
    const qint64 opened = clock.elapsed();
    gallery->repaint();
    PictureLookahead *lookahead = gallery->pictures()->lookahead();

    // Right, one step at a time from the first photo: the first step right
    // after opening, every other one after the look-ahead brought its
    // pictures in (a photographer looking at each photo).
    Steps single;
    LoopProbe singleProbe;
    singleProbe.start();
    clock.restart();
    for (int i = 0; i + 1 < photos; ++i) {
        bool ready = false;
        const qint64 ns = step(gallery, Qt::Key_Right, false, true, ready);
        tracer()->printStep("single", i, ns);
        single.add(ns, ready);
        spin([&] { return lookahead->inFlight() == 0 && gallery->viewer()->hasImage(); });
    }
    const qint64 singleMs = clock.elapsed();
    const qint64 singleStall = singleProbe.stall();
    const double singleBusy = singleProbe.busy();

    // Then the left arrow held back to the first photo: presses at the
    // platform's auto-repeat rate, the loop turning between them.
    const int rate = std::max(1, QGuiApplication::styleHints()->keyboardAutoRepeatRate());
    const qint64 every = 1000 / rate;
    Steps held;
    LoopProbe heldProbe;
    heldProbe.start();
    clock.restart();
    for (int i = 0; i + 1 < photos; ++i) {
        QElapsedTimer frame;
        frame.start();
        bool ready = false;
        const qint64 ns = step(gallery, Qt::Key_Left, i > 0, false, ready);
        tracer()->printStep("held", i, ns);
        held.add(ns, ready);
        waitAsleep([&] { return frame.elapsed() >= every; }, -1, 1);
    }
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(gallery, &release);
    const qint64 heldMs = clock.elapsed();
    const double peak = peakRssKib() / 1024.0;

    std::printf("gallery steps: photos=%d opened_ms=%lld steps=%d total_ms=%lld first_step_ms=%.2f "
                "worst_step_ms=%.2f steps_over_16ms=%d longest_loop_stall_ms=%lld busiest_loop_turn_cpu_ms=%.1f "
                "steps_with_picture=%d peak_rss_mb=%.1f\n",
                photos, static_cast<long long>(opened), single.count, static_cast<long long>(singleMs),
                single.first / 1e6, single.worst / 1e6, single.slow, static_cast<long long>(singleStall), singleBusy,
                single.withPicture, peak);
    std::printf("gallery held key: steps=%d every_ms=%lld total_ms=%lld worst_step_ms=%.2f steps_over_16ms=%d "
                "longest_loop_stall_ms=%lld busiest_loop_turn_cpu_ms=%.1f steps_with_picture=%d peak_rss_mb=%.1f\n",
                held.count, static_cast<long long>(every), static_cast<long long>(heldMs), held.worst / 1e6, held.slow,
                static_cast<long long>(heldProbe.stall()), heldProbe.busy(), held.withPicture, peak);
    const bool back = gallery->currentIndex() == 0 && single.count > 0;
    ControllerRegistry::instance().clear();
    return back ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    TracingApp app(argc, argv);
    Theme::apply(app);
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args.at(1) == QLatin1String("import"))
        return importMode(args.at(2));
    if (args.size() >= 3 && args.at(1) == QLatin1String("gallery"))
        return galleryMode(args.at(2));
    if (args.size() >= 2 && args.at(1) == QLatin1String("idle")) {
        LoopProbe probe;
        probe.start();
        QElapsedTimer t;
        t.start();
        spin([&] { return t.elapsed() > 1000; });
        std::printf("wall_ms=1000 stall_ms=%lld\n", static_cast<long long>(probe.stall()));
        return 0;
    }
    std::fprintf(stderr, "usage: bench_picking import DIR | gallery DIR | idle\n");
    return 2;
}
