// The delete page and its viewer: click timing on the program's clock, the
// tile menu, the viewer's keys and buttons, and a picture of the page.

#include "controller/controller_registry.h"
#include "controller/tools/delete_tool_controller.h"
#include "image_fixtures.h"
#include "imaging/image_loader.h"
#include "page/delete_tool_page.h"
#include "page/tool_photo_gallery_page.h"
#include "page/widget/custom/menu_flyout.h"
#include "page/widget/custom/zoom_image_view.h"
#include "page/widget/tools/delete_tool_grid.h"
#include "page/widget/tools/tile_tap_resolver.h"
#include "page/widget/tools/tool_thumbs.h"
#include "ui_app_fixture.h"
#include "ui_file_dialogs.h"
#include "ui_screenshot.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Tests the tap timing first on a bare TileTapResolver with a clock of its own, then through a
// page showing seven photos. Key presses go straight to the widget, with no focus needed and no
// release sent, and can be marked as repeats of a held key. The page test is one chain: the grid's
// selection lives in the page's controller, the viewer toggles that same selection, and the last
// checks count on what earlier steps selected, so the steps cannot be reordered.
void key(QWidget *w, Qt::Key k, bool autoRepeat = false)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, QString(), autoRepeat);
    QCoreApplication::sendEvent(w, &press);
}

} // namespace

class TestDeleteToolPage : public QObject
{
    Q_OBJECT
private slots:
    // Presses on one tile at the given times (ms from the first); what the
    // tile does once every wait has passed.
    void tapTiming_data()
    {
        QTest::addColumn<QList<int>>("presses");
        QTest::addColumn<int>("taps");
        QTest::addColumn<int>("doubleTaps");
        QTest::newRow("one click selects") << QList<int>{0} << 1 << 0;
        QTest::newRow("quick double click opens, no toggle") << QList<int>{0, 120} << 0 << 1;
        // With the next row this brackets the wait: a second press at 159 ms still makes a pair,
        // one at 200 ms does not.
        QTest::newRow("just inside the wait") << QList<int>{0, 159} << 0 << 1;
        QTest::newRow("slow double click toggles twice") << QList<int>{0, 200} << 2 << 0;
        // The presses at 0 and 100 form the pair and use it up. The one at 150 starts afresh and
        // ends as a single tap, although it is just 50 ms behind.
        QTest::newRow("triple click: open, then a new press") << QList<int>{0, 100, 150} << 1 << 1;
    }
    void tapTiming()
    {
        QFETCH(QList<int>, presses);
        QFETCH(int, taps);
        QFETCH(int, doubleTaps);
        FakeClock clock;
        // Installed before the resolver is made, so that its wait runs on this clock from the
        // start.
        clock.install();
        TileTapResolver resolver;
        QSignalSpy tapped(&resolver, &TileTapResolver::tapped);
        QSignalSpy opened(&resolver, &TileTapResolver::doubleTapped);
        int now = 0;
        for (int at : presses) {
            // The times count from the first press, so the clock moves by the difference: 0, 100,
            // 150 advances it by 0, 100 and 50.
            clock.advance(std::chrono::milliseconds(at - now));
            now = at;
            // The number 4 has no meaning of its own; it has to come back as the argument of the
            // tapped signal.
            resolver.press(4);
        }
        // Ends the wait of the last press, which would otherwise not have been reported yet.
        clock.advance(TileTapResolver::kTapDelay);
        QCOMPARE(tapped.size(), taps);
        QCOMPARE(opened.size(), doubleTaps);
        for (const auto &args : tapped)
            QCOMPARE(args.first().toInt(), 4);
        // The clock is a local object, so the global pointer to it is dropped before it goes out
        // of scope.
        Clock::setInstance(nullptr);
    }

    void pageAndViewer()
    {
        AppFixture f;
        ScriptedFileDialogs dialogs;
        QTemporaryDir shoot;
        const QStringList names{"DSC_0101.jpg", "DSC_0102.jpg", "DSC_0103.jpg", "DSC_0104.png",
                                "DSC_0105.jpg", "DSC_0106.jpg", "DSC_0107.jpg"};
        for (int i = 0; i < names.size(); ++i) {
            QVERIFY(ImageFixtures::writeFile(shoot.filePath(names[i]),
                                             ImageFixtures::jpeg(ImageFixtures::photoLike(QSize(600, 400), i + 3))));
            // Puts a .NEF with the same base name beside each picture, such as DSC_0101.NEF. The
            // folder then holds 14 files, but the page has to list 7 photos.
            QVERIFY(ImageFixtures::writeFile(shoot.filePath(QFileInfo(names[i]).completeBaseName() + ".NEF"), "raw"));
        }
        f.window->resize(1280, 760);
        f.window->show();
        auto *page = new DeleteToolPage;
        f.nav().push(page);
        DeleteToolController *c = page->controller();
        QVERIFY(!page->showsGrid());
        // The answer must be in place before the click, since the click is what asks for a folder.
        dialogs.answer(shoot.path());
        QTest::mouseClick(page->chooseBox(), Qt::LeftButton, {}, page->chooseBox()->rect().center());
        QVERIFY(spinUntil([&] { return c->photoList().size() == names.size(); }));
        AppFixture::settle();
        QVERIFY(page->showsGrid());

        // Clicks go through the timing; the right-click menu offers both actions.
        DeleteToolGrid *grid = page->grid();
        const QPoint first = grid->visualRect(grid->photoModel()->index(0)).center();
        // A press without a release is enough to start the tap, but nothing may be selected until
        // the wait has passed.
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, first);
        QVERIFY(c->selectedList().isEmpty());
        f.clock.advance(TileTapResolver::kTapDelay);
        QCOMPARE(c->selectedList().size(), 1);
        // Opens the menu for photo 2 by a direct call. Running its second entry adds that photo to
        // photo 0 from the tap, which makes two selected.
        grid->showMenu(2, QPoint(10, 10));
        QCOMPARE(grid->menu()->entries().size(), 2);
        grid->menu()->entries().at(1).action(); // "勾选"
        grid->menu()->close();
        QCOMPARE(c->selectedList().size(), 2);
        AppFixture::settle();
        QCOMPARE(page->selectedText()->text(), QString("已选择 2 张"));
        // The cached files are looked up by size in device pixels. A tile of 200 at a ratio of 1.5
        // would need 300; another size would not find what the grid loaded.
        const QSize thumb(int(DeleteToolGrid::kTile * grid->devicePixelRatioF()), 0);
        QVERIFY(spinUntil([&] {
            for (const QString &path : c->photoList()) {
                // One missing thumbnail sends the wait round again, so the screenshot is taken
                // with the thumbnails of all seven photos cached.
                if (ImageLoader::instance().cachedFile(path, thumb).isNull())
                    return false;
            }
            return true;
        }));
        AppFixture::settle();
        QVERIFY(!saveScreenshot(f.window.get(), QStringLiteral("delete-tool")).isEmpty());

        // The viewer on the last photo: right does nothing, left moves and resets the zoom.
        grid->menu()->setEntries({});
        // Sends the grid's own signal in place of a double click. Indexes start at 0, so the last
        // of seven photos is 6.
        Q_EMIT grid->previewRequested(int(names.size()) - 1);
        auto *viewer = qobject_cast<ToolPhotoGalleryPage *>(f.nav().currentPage());
        QVERIFY(viewer);
        QCOMPARE(viewer->currentIndex(), int(names.size()) - 1);
        QVERIFY(!viewer->nextButton()->isVisible() && viewer->previousButton()->isVisible());
        key(viewer, Qt::Key_Right);
        QCOMPARE(viewer->currentIndex(), int(names.size()) - 1);
        ZoomImageView *zoom = viewer->zoomView();
        QCOMPARE(zoom->minimumZoom(), ToolPhotoGalleryPage::kMinZoom);
        QTest::mouseDClick(zoom, Qt::LeftButton, {}, QPoint(100, 80));
        // The zoom is animated on the program's clock; advancing by the full duration brings it to
        // its final value at once.
        f.clock.advance(std::chrono::milliseconds(ZoomImageView::kDefaultAnimationMs));
        QCOMPARE(zoom->zoom(), ZoomImageView::kDefaultDoubleClickZoom);
        QCOMPARE(zoom->mapFromContent(QPointF(100, 80)), QPointF(100, 80)); // the clicked point stays
        viewer->chooseThumbnail(3);                                         // a thumbnail keeps the zoom
        QVERIFY(viewer->zoomView()->isZoomed());
        key(viewer, Qt::Key_Left, true); // held: every repeat moves
        QCOMPARE(viewer->currentIndex(), 2);
        QVERIFY(!viewer->zoomView()->isZoomed());

        // Space toggles the photo shown, the same selection as the grid's.
        QVERIFY(c->isSelected(2));
        // Photo 2 was ticked through the grid's menu, so the first press clears it and the second
        // sets it again. The final count of 2 needs both.
        key(viewer, Qt::Key_Space);
        QVERIFY(!c->isSelected(2));
        QCOMPARE(viewer->checkText()->text(), QString("选择"));
        key(viewer, Qt::Key_Space);
        QCOMPARE(viewer->checkText()->text(), QString("已选"));
        // Two of the five presses move, from 2 to 1 and then to 0; the other three meet the first
        // photo and must leave the index there. The first is a fresh press, the rest are repeats.
        for (int i = 0; i < 5; ++i)
            key(viewer, Qt::Key_Left, i > 0);
        QCOMPARE(viewer->currentIndex(), 0);
        QVERIFY(!viewer->previousButton()->isVisible());
        key(viewer, Qt::Key_Escape);
        AppFixture::settle();
        QCOMPARE(f.nav().currentPage(), page);
        // Closing the viewer must not take the controller with it: the registry still has to
        // return the page's own one, with photos 0 and 2 selected.
        QVERIFY(ControllerRegistry::instance().find<DeleteToolController>() == c);
        QCOMPARE(c->selectedList().size(), 2);
    }
};

QTEST_MAIN(TestDeleteToolPage)
#include "tst_delete_tool_page.moc"
