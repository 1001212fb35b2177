// The local picking page: before a folder, the import into the grid with
// its "5星" ribbons, a double click opening the big view, the export of the picks into the split dialog, and
// leaving while the import runs.

#include "controller/controller_registry.h"
#include "controller/tools/filter_tool_controller.h"
#include "controller/tools/pick/select_controller.h"
#include "image_fixtures.h"
#include "page/pick/pick_galleries.h"
#include "page/pick/select_page.h"
#include "page/widget/navigation/confirm_dialog.h"
#include "page/widget/pick/pick_confirm_dialog.h"
#include "page/widget/pick/pick_photo_grid.h"
#include "page/widget/pick/pick_title_parts.h"
#include "page/widget/tools/filter_tool_dialog.h"
#include "platform/file_dialogs.h"
#include "ui_project_support.h"

#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

// Runs the page on small JPEGs in a temporary folder, with the folder dialog replaced by a
// function that answers with that folder. Fixture writes the files and sets the answer before it
// pushes the page, and the tests go on from there through the page's widgets and its controller. A
// photo's index fixes its file name and its star rating, and the expected ribbons and exported
// names rest on that link.
class TestSelectPage : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        ProjectFixture f;
        QTemporaryDir dir;
        SelectPage *page = nullptr;

        explicit Fixture(int photos)
        {
            for (int i = 0; i < photos; ++i) {
                QByteArray jpeg = ImageFixtures::jpeg(ImageFixtures::photoLike(QSize(90, 60), i));
                // Photo 1 is rated 5 and photo 2 is rated 4, the nearest rating that must not get
                // a ribbon; the others carry none.
                if (i == 1)
                    jpeg = ImageFixtures::withExif(jpeg, {{"Exif.Image.Rating", "5"}});
                if (i == 2)
                    jpeg = ImageFixtures::withExif(jpeg, {{"Exif.Image.Rating", "4"}});
                // Pads the number to two digits, so index 3 gives IMG_03.jpg and the order by name
                // equals the order by index for up to 100 photos.
                ImageFixtures::writeFile(dir.filePath(QStringLiteral("IMG_%1.jpg").arg(i, 2, 10, QLatin1Char('0'))),
                                         jpeg);
            }
            const QString folder = dir.path();
            // The folder is captured by value, because the function is kept after this constructor
            // has returned.
            FileDialogs::setForTests([folder](const FileDialogs::Request &) { return QStringList{folder}; });
            f.app.nav().push(new SelectPage);
            page = qobject_cast<SelectPage *>(f.app.nav().currentPage());
        }
        // Clears what outlives a test: the dialog answer and the registered controllers are
        // global. This body runs before the members are destroyed, so the application and the
        // folder still exist while the controllers go.
        ~Fixture()
        {
            FileDialogs::setForTests({});
            ControllerRegistry::instance().clear();
        }
    };

private slots:
    void beforeAFolder()
    {
        Fixture s(0);
        QVERIFY(s.page);
        QCOMPARE(s.page->title()->text(), QStringLiteral("本地选片\\..."));
        QVERIFY(!s.page->exportButton()->isEnabled());
        s.page->countButton()->click();
        QVERIFY(spinUntil([&] { return infoBarTitles(s.f.app.window.get()).contains("尚未选择任何照片"); }));
        // An empty folder: a warning, and the folder view stays.
        s.page->chooseBox()->click();
        QVERIFY(spinUntil([&] { return infoBarTitles(s.f.app.window.get()).contains(QString()); }));
        QVERIFY(!s.page->showsGrid());
    }

    void importPickAndExport()
    {
        Fixture s(4);
        QVERIFY(s.page);
        s.page->chooseBox()->click();
        QVERIFY(spinUntil([&] { return s.page->showsGrid(); }));
        // The title shows the folder's own name, not its whole path.
        const QString folder = QFileInfo(s.dir.path()).fileName();
        QCOMPARE(s.page->title()->text(), QStringLiteral("本地选片\\%1(共4张)").arg(folder));
        PickPhotoGrid *grid = s.page->grid();
        QCOMPARE(grid->tiles().size(), 4);
        QCOMPARE(grid->tiles().at(1).ribbon, QStringLiteral("5星"));
        QVERIFY(grid->tiles().at(0).ribbon.isEmpty());
        QVERIFY(grid->tiles().at(2).ribbon.isEmpty());
        // Integer division: one column for each full 300 pixels, so a width of 1000 would give 3.
        QCOMPARE(grid->columns(), MainWindow::kWidth / 300);

        SelectController *run = s.page->controller();
        // Photo 3 is picked before photo 1 so that the export further down can show that its order
        // does not follow the picks.
        for (int i : {3, 1}) {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->tileRect(i).topLeft() + QPoint(8, 8));
            // Runs out the wait after each click, so the two stay separate taps and each one picks
            // its photo.
            s.f.app.clock.advance(std::chrono::milliseconds(200));
        }
        // The notes go to a photo that is already picked, so the count must stay at 2.
        run->setNotes(run->photoList().at(3).path, QStringLiteral("瘦脸"), QStringLiteral("提亮"));
        QCOMPARE(s.page->countButton()->count(), 2);
        QVERIFY(s.page->exportButton()->isEnabled());

        // A double click as the window system delivers it opens the big view and picks nothing.
        QWindow *window = s.f.app.window->windowHandle();
        // tileRect is relative to the viewport, while the event goes to the window, so the point
        // is taken through screen coordinates.
        const QPoint tile0 = grid->viewport()->mapToGlobal(grid->tileRect(0).topLeft() + QPoint(8, 8));
        QTest::mouseDClick(window, Qt::LeftButton, {}, window->mapFromGlobal(tile0));
        // Outlasts a tap that might still be waiting, so that a stray pick would show in the count
        // below.
        s.f.app.clock.advance(std::chrono::milliseconds(400));
        SelectGalleryPage *big = nullptr;
        // The assignment inside the condition keeps the gallery once it is found; until then the
        // cast gives null and the wait goes on.
        QVERIFY(spinUntil([&] { return (big = qobject_cast<SelectGalleryPage *>(s.f.app.nav().currentPage())); }));
        QCOMPARE(big->currentIndex(), 0);
        QCOMPARE(s.page->countButton()->count(), 2);
        big->close();
        QVERIFY(spinUntil([&] { return s.f.app.nav().currentPage() == s.page; }));

        s.page->exportButton()->click();
        auto *confirm = qobject_cast<PickConfirmDialog *>(topDialog(s.f.app.nav()));
        QVERIFY(confirm);
        QVERIFY(confirm->text().contains(QStringLiteral("当前已选 2 张；")));
        confirm->confirmButton()->click();
        FilterToolDialog *split = nullptr;
        // The split dialog appears some time after the confirmation. Until then the top may be
        // empty or another dialog, and both leave split null.
        QVERIFY(spinUntil([&] {
            QWidget *top = topDialog(s.f.app.nav());
            split = top ? qobject_cast<FilterToolDialog *>(top) : nullptr;
            return split != nullptr;
        }));
        FilterToolController *tool = split->controller();
        // The names come in folder order, 01 before 03, although 03 was picked first.
        QCOMPARE(tool->nameList(), (QStringList{"IMG_01.jpg", "IMG_03.jpg"}));
        // An unset path turns into an empty string and fails the comparison. Source and
        // destination both have to start as the picked folder.
        QCOMPARE(tool->srcPath().value_or(QString()), s.dir.path());
        QCOMPARE(tool->desPath().value_or(QString()), s.dir.path());
        // Runs the remaining one-shot timers and then waits for quiet, so that no work is pending
        // when the fixture is taken down.
        s.f.app.clock.finishSingleShots();
        QVERIFY(waitForQuiet());
    }

    void leavingDuringTheImport()
    {
        Fixture s(30);
        QVERIFY(s.page);
        // A QPointer becomes null when the controller is deleted, which is how the end of the run
        // is noticed below.
        const QPointer<SelectController> run = s.page->controller();
        QStringList files;
        for (int i = 0; i < 30; ++i)
            files << s.dir.filePath(QStringLiteral("IMG_%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
        // Hands the files to the controller directly, without the folder box. The checks that
        // follow do not spin, so the progress has to show as soon as launch returns.
        launch(run->loadPhotos(s.dir.path(), files));
        QVERIFY(s.page->progress()->isVisible());
        // Just the two ends of the text are compared, because the number between them depends on
        // how far the import has come.
        QVERIFY(s.page->progressText()->text().startsWith(QStringLiteral("正在导入...(")));
        QVERIFY(s.page->progressText()->text().endsWith(QStringLiteral("/30)")));
        s.page->requestClose();
        ConfirmDialog *confirm = nullptr;
        // Accepts the question either as the top dialog itself or as a child of it.
        QVERIFY(spinUntil([&] {
            QWidget *top = topDialog(s.f.app.nav());
            confirm = top ? top->findChild<ConfirmDialog *>() : nullptr;
            if (!confirm && top)
                confirm = qobject_cast<ConfirmDialog *>(top);
            return confirm != nullptr;
        }));
        confirm->findChild<QAbstractButton *>(QStringLiteral("confirmButton"))->click();
        // The null test comes first because the controller may already be deleted when the wait
        // looks. The next wait then requires that it really goes.
        QVERIFY(spinUntil([&] { return !run || run->isCancelled(); }));
        QVERIFY(spinUntil([&] { return !run; }));
        // The page may be deleted by now, so its pointer is compared but not followed.
        QCOMPARE(s.f.app.nav().currentPage() != s.page, true);
        AppFixture::settle();
    }
};

QTEST_MAIN(TestSelectPage)
#include "tst_select_page.moc"
