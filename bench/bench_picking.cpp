// The local picking run's import as the program runs it, for bench_picking.sh:
// the page shown (offscreen, 1280 x 720), a folder chosen, every photo's
// rating read on the workers, until the grid shows its first screen of
// thumbnails.
//
//   bench_picking import DIR   prints "wall_ms=<to a full grid> stall_ms=<longest
//                              UI-loop stall> photos=<n> shown=<tiles on screen>"
//   bench_picking idle         the stall probe alone, for the machine's baseline
#include "controller/controller_registry.h"
#include "controller/tools/pick/select_controller.h"
#include "loop_probe.h"
#include "page/pick/select_page.h"
#include "page/widget/pick/pick_photo_grid.h"
#include "widget/theme.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QWindow>

#include <cstdio>

namespace {

void spin(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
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

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Theme::apply(app);
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args.at(1) == QLatin1String("import"))
        return importMode(args.at(2));
    if (args.size() >= 2 && args.at(1) == QLatin1String("idle")) {
        LoopProbe probe;
        probe.start();
        QElapsedTimer t;
        t.start();
        spin([&] { return t.elapsed() > 1000; });
        std::printf("wall_ms=1000 stall_ms=%lld\n", static_cast<long long>(probe.stall()));
        return 0;
    }
    std::fprintf(stderr, "usage: bench_picking import DIR | idle\n");
    return 2;
}
