// The picking galleries: moving, zooming, the strip, unpicking in a
// picks-only gallery with the positions that follow, comparison, and the
// picks-only gallery whose picks do not arrive.

#include "controller/controller_registry.h"
#include "controller/pick/project_local_selected_controller.h"
#include "controller/tools/pick/select_controller.h"
#include "global_pool_held.h"
#include "image_fixtures.h"
#include "page/pick/pick_galleries.h"
#include "page/widget/custom/progress_ring.h"
#include "page/widget/custom/viewer_pictures.h"
#include "page/widget/custom/viewer_strip.h"
#include "page/widget/custom/zoom_image_view.h"
#include "page/widget/navigation/confirm_dialog.h"
#include "page/widget/pick/pick_compare_view.h"
#include "page/widget/pick/pick_toggle.h"
#include "pool_threads.h"
#include "ui_project_support.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

namespace {

ConfirmDialog *confirmShown(Navigator &nav)
{
    ConfirmDialog *found = nullptr;
    spinUntil([&] {
        QWidget *top = topDialog(nav);
        found = top ? qobject_cast<ConfirmDialog *>(top) : nullptr;
        if (!found && top)
            found = top->findChild<ConfirmDialog *>();
        return found != nullptr;
    });
    return found;
}

} // namespace

class TestPickGalleryPage : public QObject
{
    Q_OBJECT

    // A local run over `n` photos of which those in `picked` are picked.
    struct LocalRun
    {
        ProjectFixture f;
        QTemporaryDir dir;
        SelectController *run = nullptr;

        LocalRun(int n, const QList<int> &picked)
        {
            QStringList files;
            for (int i = 0; i < n; ++i) {
                const QString path = dir.filePath(QStringLiteral("p%1.jpg").arg(i));
                ImageFixtures::writeFile(path, ImageFixtures::jpeg(ImageFixtures::photoLike(QSize(120, 80), i)));
                files << path;
            }
            run = ControllerRegistry::instance().put(std::make_unique<SelectController>());
            QCoro::waitFor(run->loadPhotos(dir.path(), files));
            for (int i : picked)
                run->check(nullptr, run->photoList().at(i));
        }
        template <class Page> Page *push(Page *page)
        {
            f.app.nav().push(page);
            return page;
        }
        void key(Qt::Key k) { QTest::keyClick(f.app.nav().currentPage(), k); }
    };

private slots:
    void cleanup() { ControllerRegistry::instance().clear(); }

    void movingAndZoom()
    {
        LocalRun r(3, {});
        auto *g = r.push(new SelectGalleryPage(0));
        QVERIFY(spinUntil([g] { return g->viewer()->hasImage(); }));
        QCOMPARE(g->positionLabel()->text().contains(">1<"), true);
        QVERIFY(!g->previousButton()->isVisible());
        QVERIFY(g->nextButton()->isVisible());
        QVERIFY(!g->zoomOutButton()->isEnabled());
        QVERIFY(g->zoomInButton()->isEnabled());
        r.key(Qt::Key_Left); // at the first photo: nothing
        QCOMPARE(g->currentIndex(), 0);

        g->zoomInButton()->click();
        r.f.app.clock.advance(std::chrono::milliseconds(300));
        QCOMPARE(g->scale(), 2.0);
        QVERIFY(g->zoomOutButton()->isEnabled());
        // A thumbnail keeps the zoom; the arrows reset it.
        g->thumbnailTap(1);
        QCOMPARE(g->currentIndex(), 1);
        QCOMPARE(g->scale(), 2.0);
        r.key(Qt::Key_Right);
        QCOMPARE(g->currentIndex(), 2);
        QCOMPARE(g->scale(), 1.0);
        QVERIFY(!g->nextButton()->isVisible());
        r.key(Qt::Key_Right);
        QCOMPARE(g->currentIndex(), 2);

        // The space bar toggles the shown photo's pick.
        r.key(Qt::Key_Space);
        QCOMPARE(r.run->photoList().at(2).selected, 1);
        QVERIFY(g->pickToggle()->picked());
        r.key(Qt::Key_Escape);
        QVERIFY(spinUntil([&] { return r.f.app.nav().currentPage() != g; }));
    }

    // A step's repaint of the strip copies its rounded tiles and their
    // outlines as drawn once: it never waits for Qt's global pool, which the
    // painter splits large antialiased fills and strokes across and which
    // the decoders keep busy while the photographer steps.
    void stepRepaintsTheStripOffTheGlobalPool()
    {
        LocalRun r(12, {});
        auto *g = r.push(new SelectGalleryPage(0));
        QVERIFY(spinUntil([g] { return g->viewer()->hasImage(); }));
        ViewerStrip *strip = g->strip();
        strip->viewport()->grab(); // the frame before the step
        r.key(Qt::Key_Right);
        QCOMPARE(strip->current(), 1);
        QImage shot;
        {
            GlobalPoolHeld held;
            QVERIFY2(held.finishesHere([&] { shot = strip->viewport()->grab().toImage(); }),
                     "the strip's repaint waited for Qt's global pool");
        }
        // The photo shown has the white outline, the one before it the faint one.
        const auto outline = [&](int i) {
            const QRect tile = strip->tileRect(i);
            return qRed(shot.pixel(tile.center().x(), tile.top()));
        };
        QVERIFY2(outline(1) > 200, qPrintable(QString::number(outline(1))));
        QVERIFY2(outline(0) < 120, qPrintable(QString::number(outline(0))));
    }

    // A photo whose picture is still decoding shows the strip's thumbnail of
    // the same file, scaled up to the view off Qt's global pool, and the
    // ring: never an empty view.
    void stepShowsTheThumbnailWhileThePictureDecodes()
    {
        LocalRun r(12, {});
        const QColor green(40, 200, 60);
        QImage flat(QSize(120, 80), QImage::Format_RGB32);
        flat.fill(green);
        ImageFixtures::writeFile(r.dir.filePath(QStringLiteral("p8.jpg")), ImageFixtures::jpeg(flat));
        auto *g = r.push(new SelectGalleryPage(0));
        QVERIFY(spinUntil([g] { return g->viewer()->hasImage(); }));
        ViewerStrip *strip = g->strip();
        QVERIFY(spinUntil([strip] {
            strip->viewport()->grab();
            return !strip->picture(8).isNull();
        }));
        QImage shot;
        {
            // Photo 8 is beyond the look-ahead: its picture only starts with
            // the tap, and cannot land while the decoders are held.
            GlobalPoolHeld decoders(&imagingPool());
            g->thumbnailTap(8);
            QCOMPARE(g->currentIndex(), 8);
            GlobalPoolHeld held;
            QVERIFY2(held.finishesHere([&] { shot = g->viewer()->grab().toImage(); }),
                     "the view's repaint waited for Qt's global pool");
            QVERIFY(g->pictures()->isWaiting());
        }
        const QColor centre = shot.pixelColor(shot.rect().center());
        QVERIFY2(std::abs(centre.green() - green.green()) < 30 && centre.red() < 90, qPrintable(centre.name()));
        // The sharp picture takes its place when it lands.
        QVERIFY(spinUntil([g] { return !g->pictures()->isWaiting(); }));
    }

    void stripToggle()
    {
        LocalRun r(30, {});
        auto *g = r.push(new SelectGalleryPage(20));
        QVERIFY(g->strip()->isVisible());
        QVERIFY(spinUntil([g] { return g->strip()->offset() > 0; }));
        const int at20 = g->strip()->offset();
        g->stripToggle()->click();
        QVERIFY(!g->strip()->isVisible());
        QCOMPARE(g->stripToggle()->text(), QStringLiteral("显示缩略图"));
        g->strip()->scrollToOffset(0); // moved while hidden: shown again, it comes back to the photo
        g->stripToggle()->click();
        QCOMPARE(g->stripToggle()->text(), QStringLiteral("隐藏缩略图"));
        r.f.app.clock.advance(std::chrono::milliseconds(150 + 300));
        QCOMPARE(g->strip()->offset(), at20);
    }

    // Unpicking in the picks-only gallery: position 3 of 3 shows 2, position
    // 1 shows the next photo, and the only photo left closes the gallery.
    void unpickPositions()
    {
        LocalRun r(5, {0, 2, 4});
        auto *g = r.push(new SelectedGalleryPage);
        QVERIFY(!g->strip()->isVisible()); // hidden at start
        g->thumbnailTap(2);
        QCOMPARE(g->currentIndex(), 2);
        r.key(Qt::Key_Space);
        ConfirmDialog *confirm = confirmShown(r.f.app.nav());
        QVERIFY(confirm);
        QCOMPARE(confirm->titleLabel()->text(), QStringLiteral("确定不选这张照片了吗？"));
        QTest::keyClick(confirm, Qt::Key_Return); // Enter confirms
        QVERIFY(spinUntil([&] { return r.run->getSelectedCount() == 2; }));
        QVERIFY(spinUntil([&] { return g->currentIndex() == 1; }));
        QCOMPARE(r.run->photoList().at(4).selected, 0);

        g->thumbnailTap(0);
        g->pickToggle()->click();
        confirm = confirmShown(r.f.app.nav());
        QVERIFY(confirm);
        confirm->findChild<QAbstractButton *>(QStringLiteral("confirmButton"))->click();
        QVERIFY(spinUntil([&] { return r.run->getSelectedCount() == 1; }));
        QCOMPARE(g->currentIndex(), 0);
        QCOMPARE(g->nameLabel()->text(), QStringLiteral("p2.jpg"));

        const QPointer<PickGalleryPage> guard(g);
        r.key(Qt::Key_Space);
        confirm = confirmShown(r.f.app.nav());
        QVERIFY(confirm);
        confirm->findChild<QAbstractButton *>(QStringLiteral("confirmButton"))->click();
        QVERIFY(spinUntil([&] { return r.f.app.nav().currentPage() != g; }));
    }

    void comparison()
    {
        LocalRun r(6, {});
        auto *g = r.push(new SelectGalleryPage(1));
        g->checkToCompare(3);
        QCOMPARE(g->compareList().size(), 2);
        QCOMPARE(g->compareTitle()->text(), QStringLiteral("正在对比2张照片"));
        QVERIFY(g->compareView()->isVisible());
        QVERIFY(!g->viewer()->isVisible());
        QVERIFY(!g->bottomZoomInButton()->isVisible());
        g->thumbnailTap(4); // in comparison a tile tap adds it
        g->thumbnailTap(5);
        QCOMPARE(g->compareTitle()->text(), QStringLiteral("正在对比4张照片"));
        g->thumbnailTap(0);
        QVERIFY(spinUntil([&] { return infoBarTitles(r.f.app.window.get()).contains("最多只能对比4张照片"); }));
        QCOMPARE(g->compareList().size(), 4);
        g->thumbnailTap(5);
        QCOMPARE(g->compareTitle()->text(), QStringLiteral("正在对比3张照片"));

        // No key does anything, Escape included.
        r.key(Qt::Key_Escape);
        r.key(Qt::Key_Right);
        QCOMPARE(r.f.app.nav().currentPage(), g);
        QCOMPARE(g->currentIndex(), 1);

        // Hiding the strip makes the tiles 86 px taller.
        const int shown = g->compareView()->tiles().first()->height();
        g->stripToggle()->click();
        QCOMPARE(g->compareView()->tiles().first()->height(), shown + 86);

        // A pick from a tile keeps the photo compared.
        auto *toggle = g->compareView()->tiles().at(1)->findChild<PickToggle *>();
        toggle->click();
        QCOMPARE(r.run->photoList().at(3).selected, 1);
        QCOMPARE(g->compareList().size(), 3);

        // Back: single view at the photo shown before.
        g->backButton()->click();
        QVERIFY(g->compareList().isEmpty());
        QCOMPARE(g->currentIndex(), 1);

        // Down to one: that photo is shown.
        g->checkToCompare(4);
        g->checkToCompare(1);
        QVERIFY(g->compareList().isEmpty());
        QCOMPARE(g->currentIndex(), 4);
    }

    // The picks-only gallery of a project: picks that fail to load show a
    // failed state that Escape leaves; an empty answer keeps the ring.
    void picksThatDoNotArrive_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("failed") << true;
        QTest::newRow("empty") << false;
    }
    void picksThatDoNotArrive()
    {
        QFETCH(bool, fails);
        ProjectFixture f;
        f.service.on("GET", "/photo/draft/list/select",
                     fails ? FakeService::status(500) : FakeService::ok(QJsonArray{}));
        f.app.nav().push(new ProjectLocalSelectedGalleryPage(f.record()));
        auto *g = qobject_cast<PickGalleryPage *>(f.app.nav().currentPage());
        QVERIFY(g);
        QVERIFY(f.service.waitForRequests("/photo/draft/list/select", 1));
        QVERIFY(waitForQuiet(&f.service));
        QCOMPARE(g->failedView()->isVisible(), fails);
        QCOMPARE(g->ring()->isVisible(), !fails);
        QVERIFY(!g->viewer()->isVisible());
        QTest::keyClick(g, Qt::Key_Escape);
        AppFixture::settle();
        QCOMPARE(f.app.nav().currentPage() != g, fails);
        if (fails)
            return;
        // The retry of a failed list would ask again; here the close button leaves.
        g->close();
        QVERIFY(spinUntil([&] { return f.app.nav().currentPage() != g; }));
    }

    // Closed while its picks are still on their way: the late page is dropped.
    void closedWithPicksOnTheirWay()
    {
        ProjectFixture f;
        f.service.on("GET", "/photo/draft/list/select", FakeService::held(FakeService::ok(QJsonArray{})));
        f.app.nav().push(new ProjectLocalSelectedGalleryPage(f.record()));
        auto *g = qobject_cast<PickGalleryPage *>(f.app.nav().currentPage());
        QVERIFY(g);
        QVERIFY(f.service.waitForRequests("/photo/draft/list/select", 1));
        g->close();
        AppFixture::settle();
        QVERIFY(f.service.release());
        QVERIFY(waitForQuiet(&f.service));
        QVERIFY(!ControllerRegistry::instance().isRegistered<ProjectLocalSelectedController>(idTag(f.projectId)));
    }
};

QTEST_MAIN(TestPickGalleryPage)
#include "tst_pick_gallery_page.moc"
