// The batch watermark dialog in the window: adding photos, the live preview
// and when it asks for a new pattern, locking during a run, closing.

#include "controller/controller_registry.h"
#include "controller/tools/watermark_tool_controller.h"
#include "hostile_folders.h"
#include "image_fixtures.h"
#include "page/widget/custom/icon_button.h"
#include "page/widget/custom/menu_flyout.h"
#include "page/widget/custom/my_number_box.h"
#include "page/widget/custom/slider.h"
#include "page/widget/navigation/confirm_dialog.h"
#include "page/widget/tools/watermark_add_area.h"
#include "page/widget/tools/watermark_controls.h"
#include "page/widget/tools/watermark_photo_strip.h"
#include "page/widget/tools/watermark_photo_view.h"
#include "page/widget/tools/watermark_settings_panel.h"
#include "page/widget/tools/watermark_tool_dialog.h"
#include "platform/url_opener.h"
#include "pool_threads.h"
#include "ui_app_fixture.h"
#include "ui_file_dialogs.h"
#include "ui_project_support.h"
#include "ui_type_text.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// Works the batch watermark dialog in a real main window with real image files in a temporary
// folder, scripted answers to the file choosers and a clock the test moves. The fixture opens the
// dialog and keeps pointers to it, its controller and its settings panel; tests act on the widgets
// and mostly check the controller, or the other way round. Folder listing, previews and exports
// run on thread pools, so a result is waited for, and a check that nothing happened first drains
// the pool and the event queue. A chooser's answer has to be given before the click that opens it.
struct DialogFixture
{
    DialogFixture()
    {
        // The clicks below use real geometry, such as row rectangles and slider positions, so the
        // window gets its full size and is shown before the dialog opens.
        app.window->resize(MainWindow::kWidth, MainWindow::kHeight);
        app.window->show();
        openWatermarkToolDialog(app.window.get());
        dialog = topDialog(app.nav())->findChild<WatermarkToolDialog *>();
        tool = dialog->controller();
        panel = dialog->settings();
    }
    // Runs before the members are destroyed, so no imaging job is still reading or writing in the
    // folder when it is removed.
    ~DialogFixture() { imagingPool().waitForDone(); }

    // Writes a real image and returns its path. The name may contain folders, which are made
    // first; the suffix decides the format whatever its case, so "a.JPG" is written as a JPEG and
    // anything but png is too.
    QString photo(const QString &name, QSize size = QSize(300, 200))
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        const QImage image = ImageFixtures::photoLike(size);
        ImageFixtures::writeFile(path, name.endsWith(QLatin1String("png"), Qt::CaseInsensitive)
                                           ? ImageFixtures::png(image)
                                           : ImageFixtures::jpeg(image));
        return path;
    }
    // Adds photos and waits until the first is shown in the preview.
    bool showPhotos(const QStringList &paths)
    {
        tool->addPhotos(paths);
        // There is no photo view while the list is empty, hence the null check before asking for
        // its image.
        return spinUntil([this] { return dialog->photoView() && dialog->photoView()->hasImage(); });
    }
    // Lets the preview's after-layout check run.
    void settle()
    {
        // The order matters: the first pass lets the layout start the delay, the clock then jumps
        // over it, and the second pass delivers what the delay was holding back.
        AppFixture::settle();
        app.clock.advance(std::chrono::milliseconds(WatermarkPhotoView::kSettleMs));
        AppFixture::settle();
    }

    AppFixture app;
    // Takes the place of the system's file choosers: answer() sets what the next one returns, and
    // requests() tells what was asked for.
    ScriptedFileDialogs dialogs;
    HostileFolders::TempDir dir; // names that are not UTF-8 go too
    // None of these three pointers is owned here. They end with the dialog, so after closing it a
    // test asks the navigation or the registry instead.
    WatermarkToolDialog *dialog = nullptr;
    WatermarkToolController *tool = nullptr;
    WatermarkSettingsPanel *panel = nullptr;
};

} // namespace

class TestWatermarkToolDialog : public QObject
{
    Q_OBJECT
private slots:
    // The controller lives as long as the dialog: registered while it is open, gone from the
    // registry once Esc has closed it.
    void closesWithItsTool()
    {
        DialogFixture f;
        QVERIFY(f.dialog);
        QCOMPARE(ControllerRegistry::instance().find<WatermarkToolController>(), f.tool);
        QTest::keyClick(f.app.nav().top()->widget(), Qt::Key_Escape);
        AppFixture::settle();
        QVERIFY(!topDialog(f.app.nav()));
        QVERIFY(!ControllerRegistry::instance().isRegistered<WatermarkToolController>());
    }

    // A folder holding a.JPG, b.png, .c.jpg and d.txt gives a.JPG and b.png,
    // in the listing's order, by the menu or by a drop.
    void addsTheFoldersPhotos_data()
    {
        QTest::addColumn<bool>("byDrop");
        QTest::newRow("menu: 选择文件夹") << false;
        QTest::newRow("drop") << true;
    }
    // Both ways in must give the same list. The hidden .c.jpg, the text file and the folder named
    // e.jpg are left out, while the upper-case suffix of a.JPG is accepted.
    void addsTheFoldersPhotos()
    {
        QFETCH(bool, byDrop);
        DialogFixture f;
        const QString a = f.photo(QStringLiteral("shoot/a.JPG"));
        const QString b = f.photo(QStringLiteral("shoot/b.png"));
        f.photo(QStringLiteral("shoot/.c.jpg"));
        ImageFixtures::writeFile(f.dir.filePath(QStringLiteral("shoot/d.txt")), "x");
        QDir().mkpath(f.dir.filePath(QStringLiteral("shoot/e.jpg"))); // a folder, not a photo
        const QString folder = f.dir.filePath(QStringLiteral("shoot"));
        if (byDrop) {
            QVERIFY(dropPaths(f.dialog->addArea(), {folder}));
        } else {
            QTest::mouseClick(f.dialog->addArea()->addBox(), Qt::LeftButton, {}, QPoint(30, 40));
            QVERIFY(f.dialog->addArea()->menu()->isOpen());
            // Given before the row is clicked, because that click asks for the folder.
            f.dialogs.answer(folder);
            QWidget *row = f.dialog->addArea()->menu()->rowFor(QStringLiteral("选择文件夹"));
            QVERIFY(row);
            QTest::mouseClick(row, Qt::LeftButton);
            QCOMPARE(f.dialogs.requests().constFirst().kind, FileDialogs::Request::Kind::PickFolder);
        }
        // The folder is read in the background, so the list fills some time after the click or the
        // drop.
        QVERIFY(spinUntil([&] { return !f.tool->photos().isEmpty(); }));
        QCOMPARE(f.tool->photos(), (QStringList{a, b}));
    }

    void dropsAndEmptyFolders()
    {
        DialogFixture f;
        const QString inFolder = f.photo(QStringLiteral("shoot/x.jpg"));
        const QString one = f.photo(QStringLiteral("one.png"));
        const QString two = f.photo(QStringLiteral("two.jpeg"));
        ImageFixtures::writeFile(f.dir.filePath(QStringLiteral("notes.txt")), "x");
        // Nothing usable in a drop: nothing happens and nothing is said.
        QVERIFY(dropPaths(f.dialog->addArea(), {f.dir.filePath(QStringLiteral("notes.txt"))}));
        // Drains the listing work, then delivers its result; without both steps the empty list
        // would only show that the work had not finished.
        fileWorkPool().waitForDone();
        AppFixture::settle();
        QVERIFY(f.tool->photos().isEmpty());
        QVERIFY(infoBarTitles(f.app.window.get()).isEmpty());
        // A folder without photos, chosen from the menu, says so.
        QDir().mkpath(f.dir.filePath(QStringLiteral("empty")));
        f.dialogs.answer(f.dir.filePath(QStringLiteral("empty")));
        f.dialog->addArea()->chooseFolder();
        QVERIFY(spinUntil(
            [&] { return infoBarTitles(f.app.window.get()).contains(QStringLiteral("未找到任何相应的图片文件")); }));
        // The folder comes first when it was first in the drop.
        QVERIFY(dropPaths(f.dialog->addArea(), {f.dir.filePath(QStringLiteral("shoot")), two, one}));
        QVERIFY(spinUntil([&] { return !f.tool->photos().isEmpty(); }));
        // The folder is replaced by its photo in its own place, and the files keep the order of
        // the drop: two before one, so not sorted by name.
        QCOMPARE(f.tool->photos(), (QStringList{inFolder, two, one}));
        // The list has no drop target: the add area is gone.
        QVERIFY(!f.dialog->addArea()->isVisible());
    }

    // Follows the name, the position and the view through a change of photo and two deletions,
    // down to the empty list.
    void removingPhotos()
    {
        DialogFixture f;
        QVERIFY(f.showPhotos({f.photo(QStringLiteral("a.jpg")), f.photo(QStringLiteral("b.jpg"))}));
        auto *name = f.dialog->findChild<QLabel *>(QStringLiteral("photoName"));
        auto *position = f.dialog->findChild<QLabel *>(QStringLiteral("photoPosition"));
        QCOMPARE(name->text(), QStringLiteral("a.jpg"));
        QCOMPARE(position->text(), QStringLiteral("1/2"));
        // A thumbnail shows its photo; the zoom stays.
        f.dialog->photoView()->setViewTransform(QTransform(2, 0, 0, 2, -50, -40));
        WatermarkPhotoStrip *strip = f.dialog->strip();
        // The row's rectangle is in the viewport's coordinates, so the click goes to the viewport
        // and not to the strip.
        QTest::mouseClick(strip->viewport(), Qt::LeftButton, {}, strip->rowRect(1).center());
        QCOMPARE(f.tool->currentIndex(), 1);
        QCOMPARE(position->text(), QStringLiteral("2/2"));
        QCOMPARE(f.dialog->photoView()->viewTransform(), QTransform(2, 0, 0, 2, -50, -40));
        // Removing the last of the list shows the one before; the last of all, the add area.
        QTest::mouseClick(f.dialog->deleteButton(), Qt::LeftButton);
        QCOMPARE(name->text(), QStringLiteral("a.jpg"));
        QTest::mouseClick(f.dialog->deleteButton(), Qt::LeftButton);
        QVERIFY(!f.dialog->photoView());
        QVERIFY(f.dialog->addArea()->isVisible());
    }

    // The tiled pattern is made again on release, step, swatch, focus-out and
    // resize, never while a slider moves.
    void patternIsMadeAgainOnlyWhenAChangeEnds()
    {
        DialogFixture f;
        QVERIFY(f.showPhotos({f.photo(QStringLiteral("a.jpg"), QSize(600, 400))}));
        f.panel->tiledRadio()->click();
        QCOMPARE(f.tool->displayType(), int(WatermarkToolController::Tiled));
        // Lets the pattern caused by the switch to tiled be made now, so it does not slip into the
        // counts below.
        f.settle();
        // The preview's generation serves as a counter: each difference below is the number of
        // patterns asked for since the last base.
        const auto made = [&] { return f.tool->previewGeneration(); };

        QLineEdit *text = f.panel->textEdit();
        text->setFocus();
        typeText(text, QStringLiteral("青柚册"));
        f.settle();
        // The base is read after the typing has settled, so the steps that follow count from the
        // text's last state.
        quint64 typed = made();
        QCOMPARE(f.tool->waterText(), QStringLiteral("青柚册"));
        f.panel->colorEdit()->setFocus(); // the text box loses the focus
        QCOMPARE(made(), typed + 1);
        f.panel->colorEdit()->clearFocus(); // and so does the colour box
        QCOMPARE(made(), typed + 2);
        QVERIFY(spinUntil([&] { return !f.tool->isPreviewLoading(); }));
        // The finished picture must have the size asked for; a pattern left over from another size
        // would differ.
        QCOMPARE(QSizeF(f.tool->previewImage().size()), f.tool->previewSize().value());
        // Moves the base up by one while two patterns were made since. If it was 10, the count is
        // 12 and the base now 11, so "typed + 1" below means that nothing new was made.
        typed += 1;

        Slider *size = f.panel->sizeSetting()->slider();
        const int y = size->height() / 2;
        QTest::mousePress(size, Qt::LeftButton, {}, QPoint(10, y));
        QTest::mouseMove(size, QPoint(size->width() / 2, y));
        QTest::mouseMove(size, QPoint(size->width() - 10, y));
        f.settle();
        // Still the count from before the press, even though settle() has run the delay out: the
        // moves alone ask for no pattern.
        QCOMPARE(made(), typed + 1); // moving: the single mark would follow, the pattern waits
        // Shows that the moves did reach the setting, so the unchanged count is not due to a
        // slider that never moved.
        QVERIFY(f.tool->waterTextSize() > 20);
        QTest::mouseRelease(size, Qt::LeftButton, {}, QPoint(size->width() - 10, y));
        QCOMPARE(made(), typed + 2);

        // One step of the number box is a finished change by itself and makes its pattern at once,
        // with no release to wait for.
        f.panel->opacitySetting()->box()->up();
        QCOMPARE(f.tool->opacity(), 51);
        QCOMPARE(made(), typed + 3);

        // A swatch replaces what was typed in the colour box (whose leaving
        // makes a pattern too).
        f.panel->colorEdit()->setFocus();
        f.panel->colorEdit()->selectAll();
        QTest::keyClicks(f.panel->colorEdit(), QStringLiteral("12"));
        QCOMPARE(f.tool->waterTextColor(), QStringLiteral("12"));
        // Typing in the colour box changes the colour but makes no pattern yet; the count is that
        // of the opacity step.
        QCOMPARE(made(), typed + 3);
        QTest::mouseClick(f.panel->swatches().at(1), Qt::LeftButton);
        QCOMPARE(f.tool->waterTextColor(), QStringLiteral("62A3FF"));
        QCOMPARE(f.panel->colorEdit()->text(), QStringLiteral("62A3FF"));
        QVERIFY(f.panel->swatches().at(1)->isChosen());
        // Two more than before the click: one for the colour box losing the focus, one for the
        // swatch.
        QCOMPARE(made(), typed + 5);

        // Another size of the shown photo (a smaller dialog) after the layout settles.
        // (The dialog keeps the size its host allows: a smaller host, as in a
        // smaller window, makes it smaller.)
        QWidget *frame = f.dialog->parentWidget();
        QWidget *host = frame->parentWidget();
        host->resize(frame->width() - 120, frame->height() - 60);
        // Handles the resize without moving the clock, so the delay has not run out and the count
        // must stand still.
        AppFixture::settle();
        QCOMPARE(made(), typed + 5);
        f.settle();
        // One pattern for the whole resize, made only after the settle delay.
        QCOMPARE(made(), typed + 6);
        QVERIFY(spinUntil([&] { return !f.tool->isPreviewLoading(); }));
        QCOMPARE(f.tool->previewSize().value(), f.tool->photoKey.size());
    }

    // Dragging the single mark moves it with the pointer, also when zoomed; a
    // double click on it puts it back in the centre.
    void draggingTheMark()
    {
        DialogFixture f;
        QVERIFY(f.showPhotos({f.photo(QStringLiteral("a.jpg"), QSize(600, 400))}));
        f.tool->changeWaterText(QStringLiteral("青柚册水印"));
        f.tool->setRotate(0);
        WatermarkPhotoView *view = f.dialog->photoView();
        const QPoint centre = view->markOutline().boundingRect().center().toPoint();
        // A move with no button held, sent straight to the view, to check the cursor over the mark
        // before any press.
        QMouseEvent hover(QEvent::MouseMove, QPointF(centre), QPointF(view->mapToGlobal(centre)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &hover);
        QCOMPARE(view->cursor().shape(), Qt::SizeAllCursor);
        QTest::mousePress(view, Qt::LeftButton, {}, centre);
        QTest::mouseMove(view, centre + QPoint(30, -10));
        QTest::mouseRelease(view, Qt::LeftButton, {}, centre + QPoint(30, -10));
        // An unset offset would read as (0, 0) here and fail, so this also shows that the drag
        // stored one.
        QCOMPARE(f.tool->waterOffset().value_or(QPointF()), QPointF(30, -10));

        // Doubles the scale around the middle of the view: x becomes 2x - width / 2, which leaves
        // width / 2 where it was.
        view->setViewTransform(QTransform(2, 0, 0, 2, -view->width() / 2.0, -view->height() / 2.0));
        const QPoint zoomed = view->markOutline().boundingRect().center().toPoint();
        QTest::mousePress(view, Qt::LeftButton, {}, zoomed);
        QTest::mouseMove(view, zoomed + QPoint(20, 20));
        QTest::mouseRelease(view, Qt::LeftButton, {}, zoomed + QPoint(20, 20));
        // The offset is kept in unzoomed units: 20 pixels at scale 2 are 10, so (30, -10) becomes
        // (40, 0).
        QCOMPARE(f.tool->waterOffset().value_or(QPointF()), QPointF(40, 0));
        // On screen the mark still has to follow the pointer by the full 20 pixels; the tolerance
        // covers the rounding of its centre to whole pixels.
        QVERIFY((view->markOutline().boundingRect().center() - (zoomed + QPoint(20, 20))).manhattanLength() < 1.5);

        QTest::mouseDClick(view, Qt::LeftButton, {}, view->markOutline().boundingRect().center().toPoint());
        // Centred means that no offset is stored at all, not an offset of zero.
        QVERIFY(!f.tool->waterOffset());
        QVERIFY(!view->isAnimating()); // the double click was the mark's, not the zoom's
    }

    // During a run the settings are locked but the kind of mark, the
    // thumbnails and the mark stay live; closing asks, then ends the run
    // after the photo in progress.
    void runningAndClosing()
    {
        // The run is held after its first photo so that locking, live controls and closing can be
        // checked in a steady state. Three photos are needed: one done, one in progress and one
        // that must never start.
        DialogFixture f;
        const QStringList photos{f.photo(QStringLiteral("1.jpg")), f.photo(QStringLiteral("2.jpg")),
                                 f.photo(QStringLiteral("3.jpg"))};
        QVERIFY(f.showPhotos(photos));
        f.tool->changeWaterText(QStringLiteral("青柚册"));
        f.dialogs.answer(f.dir.filePath(QStringLiteral("out")));
        QTest::mouseClick(f.panel->destinationField(), Qt::LeftButton);
        QVERIFY(spinUntil([&] { return f.tool->desPath().has_value(); }));
        QCOMPARE(f.panel->destinationField()->text(), f.dir.filePath(QStringLiteral("out")));

        // Declared after the fixture, so it is destroyed first, before the fixture's destructor
        // waits for the pool.
        std::unique_ptr<PicturePoolGate> gate;
        QObject::connect(f.tool, &Controller::changed, f.dialog, [&] {
            // Closes the gate when the first photo is counted. The signal comes for other changes
            // too, so the null check keeps it to one gate.
            if (f.tool->count() == 1 && !gate)
                gate = std::make_unique<PicturePoolGate>();
        });
        QTest::mouseClick(f.panel->exportButton(), Qt::LeftButton);
        QVERIFY(spinUntil([&] { return gate != nullptr; }));
        QCOMPARE(f.panel->progressLabel()->text(), QStringLiteral("正在导出 （1 / 3）"));
        for (QWidget *w : std::initializer_list<QWidget *>{
                 f.panel->textEdit(), f.panel->sizeSetting(), f.panel->opacitySetting(), f.panel->rotateSetting(),
                 f.panel->tiledRadio(), f.panel->destinationField(), f.dialog->deleteButton()})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        QVERIFY(!f.dialog->addPhotoButton()->isVisible());
        QVERIFY(f.panel->typeSwitch()->isEnabled());
        // The second half is the image mark and the first the text mark; the click two lines on
        // goes back, so the run is left with the kind it began with.
        QTest::mouseClick(f.panel->typeSwitch()->half(2), Qt::LeftButton);
        QCOMPARE(f.tool->waterType(), int(WatermarkToolController::ImageMark));
        QTest::mouseClick(f.panel->typeSwitch()->half(1), Qt::LeftButton);
        QTest::mouseClick(f.dialog->strip()->viewport(), Qt::LeftButton, {}, f.dialog->strip()->rowRect(2).center());
        QCOMPARE(f.tool->currentIndex(), 2);

        // Looks the question up anew at each call, since every attempt to close brings its own.
        // Gives null when the top dialog holds no question.
        const auto confirmDialog = [&] {
            QWidget *top = topDialog(f.app.nav());
            return top ? top->findChild<ConfirmDialog *>() : nullptr;
        };
        // Esc asks too while the run is on.
        QTest::keyClick(f.app.nav().top()->widget(), Qt::Key_Escape);
        QVERIFY(confirmDialog());
        QCOMPARE(confirmDialog()->titleLabel()->text(), QStringLiteral("任务尚未完成，确定关闭吗？"));
        // The question reads on one line, its "？" not broken onto a second.
        AppFixture::settle();
        const QLabel *title = confirmDialog()->titleLabel();
        // Two lines of text would need at least twice the line spacing, so a smaller height means
        // that the title did not wrap.
        QVERIFY2(title->height() < 2 * title->fontMetrics().lineSpacing(),
                 qPrintable(QString::number(title->height())));
        QTest::mouseClick(confirmDialog()->findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
        AppFixture::settle();
        QVERIFY(f.dialog->isVisible());
        QTest::mouseClick(f.panel->closeButton(), Qt::LeftButton);
        QVERIFY(confirmDialog());
        QTest::mouseClick(confirmDialog()->findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
        AppFixture::settle();
        // Neither of the two cancelled attempts, by Esc or by the button, may have stopped the
        // run.
        QCOMPARE(f.tool->status(), int(WatermarkToolController::Running));
        QTest::mouseClick(f.panel->closeButton(), Qt::LeftButton);
        QTest::mouseClick(confirmDialog()->findChild<QPushButton *>(QStringLiteral("confirmButton")), Qt::LeftButton);
        AppFixture::settle();
        // The dialog and its controller go at once, while the second photo is still held at the
        // gate. The fixture's pointers must not be used from here on.
        QVERIFY(!topDialog(f.app.nav()));
        QVERIFY(!ControllerRegistry::instance().isRegistered<WatermarkToolController>());
        gate->release();
        // Waits twice with the events delivered in between, because handling a finished job may
        // queue another one, which has to end before the folder is read.
        imagingPool().waitForDone();
        AppFixture::settle();
        imagingPool().waitForDone();
        // The second photo was in progress and is completed; the third was never begun. The files
        // lie in the "水印" folder inside the chosen one.
        QCOMPARE(QDir(f.dir.filePath(QStringLiteral("out/水印"))).entryList(QDir::Files, QDir::Name),
                 (QStringList{"1.jpg", "2.jpg"}));
    }

    // A shoot from a Windows zip (one name in GBK) exported over an earlier
    // export's files (替换), with "水印" swapped for a link to another folder
    // as the first photo is written: every photo is listed and shown by its
    // name, the run replaces the earlier files in the folder it opened, and
    // not one file of the other folder.
    void replacingWithTheFolderSwapped()
    {
        DialogFixture f;
        // Kept as bytes, because this name is not valid UTF-8 and would not survive as ordinary
        // text.
        const QByteArray gbk = HostileFolders::kGbkStem + ".jpg";
        const QList<QByteArray> names{"a.jpg", "b.jpg", gbk};
        const QString shoot = f.dir.filePath(QStringLiteral("shoot"));
        const QString out = f.dir.filePath(QStringLiteral("out/水印"));
        const QString outside = f.dir.filePath(QStringLiteral("outside"));
        QVERIFY(QDir().mkpath(shoot) && QDir().mkpath(out) && QDir().mkpath(outside));
        for (int i = 0; i < names.size(); ++i) {
            QVERIFY(HostileFolders::write(shoot, names.at(i),
                                          ImageFixtures::jpeg(ImageFixtures::photoLike(QSize(300, 200), i))));
            // The earlier export and the outside folder hold the same three names, so a write that
            // followed the link would hit an existing file and show in the snapshot.
            QVERIFY(HostileFolders::write(out, names.at(i), "an earlier export"));
            QVERIFY(HostileFolders::write(outside, names.at(i), "not the program's to touch"));
        }
        // Taken before the run starts; the comparison at the end covers the whole folder, not only
        // the three names.
        const auto outsideBefore = HostileFolders::snapshot(outside);

        QTest::mouseClick(f.dialog->addArea()->addBox(), Qt::LeftButton, {}, QPoint(30, 40));
        f.dialogs.answer(shoot);
        QWidget *row = f.dialog->addArea()->menu()->rowFor(QStringLiteral("选择文件夹"));
        QVERIFY(row);
        QTest::mouseClick(row, Qt::LeftButton);
        QVERIFY(spinUntil([&] { return f.tool->photos().size() == 3; }));
        AppFixture::settle();
        // Selects the third photo, the one with the GBK name, so that the label has to show it
        // decoded.
        QTest::mouseClick(f.dialog->strip()->viewport(), Qt::LeftButton, {}, f.dialog->strip()->rowRect(2).center());
        AppFixture::settle();
        QCOMPARE(f.dialog->findChild<QLabel *>(QStringLiteral("photoName"))->text(), QStringLiteral("测试.jpg"));
        QCOMPARE(f.dialog->findChild<QLabel *>(QStringLiteral("photoPosition"))->text(), QStringLiteral("3/3"));
        QVERIFY(spinUntil([&] { return f.dialog->photoView() && f.dialog->photoView()->hasImage(); }));

        f.tool->changeWaterText(QStringLiteral("青柚册"));
        f.dialogs.answer(f.dir.filePath(QStringLiteral("out")));
        QTest::mouseClick(f.panel->destinationField(), Qt::LeftButton);
        QVERIFY(spinUntil([&] { return f.tool->desPath().has_value(); }));
        QString moved;
        QObject::connect(f.tool, &Controller::changed, f.dialog, [&] {
            // Swaps once, after the first photo is counted and before the run ends: the real
            // folder moves away and a link to the outside one takes its path. The new place of the
            // real folder is kept, as "out" no longer leads to it.
            if (f.tool->count() == 1 && moved.isEmpty())
                moved = HostileFolders::swapForLink(out, outside);
        });
        QTest::mouseClick(f.panel->exportButton(), Qt::LeftButton);
        // The question comes up because the three names already exist at the destination; its
        // confirm button means replacing them.
        ConfirmDialog *question = nullptr;
        QVERIFY(spinUntil([&] {
            QWidget *top = topDialog(f.app.nav());
            question = top ? top->findChild<ConfirmDialog *>() : nullptr;
            return question != nullptr;
        }));
        QCOMPARE(question->titleLabel()->text(), QStringLiteral("导出位置已有同名照片"));
        QTest::mouseClick(question->findChild<QPushButton *>(QStringLiteral("confirmButton")), Qt::LeftButton);
        // Rendering and writing three photos gets a longer wait than the usual one.
        QVERIFY(spinUntil([&] { return f.tool->status() == WatermarkToolController::Done; }, 20000));
        // Without this check the test could pass with the folder never swapped, and would then
        // prove nothing about the link.
        QVERIFY(!moved.isEmpty());
        QCOMPARE(f.tool->failures(), QStringList{});
        // The files were replaced under their own names, so no photo was given another one.
        QCOMPARE(f.tool->renamed(), QStringList{});
        QCOMPARE(HostileFolders::snapshot(outside), outsideBefore);
        // Exactly these three entries, so nothing the run may have written on the way is left
        // behind either.
        QCOMPARE(HostileFolders::entries(moved), (QList<QByteArray>{"a.jpg", "b.jpg", gbk}));
        // The earlier files held plain text, which does not decode as an image; a size of 300 by
        // 200 shows that each one now holds a full picture.
        for (const QByteArray &name : names)
            QCOMPARE(QImage::fromData(HostileFolders::read(moved, name)).size(), QSize(300, 200));
    }

    // Goes from a refused export without text, through a finished one, to the button that opens
    // the result.
    void doneOffersTheResult()
    {
        DialogFixture f;
        QVERIFY(f.showPhotos({f.photo(QStringLiteral("1.jpg"))}));
        QTest::mouseClick(f.panel->exportButton(), Qt::LeftButton);
        QVERIFY(infoBarTitles(f.app.window.get()).contains(QStringLiteral("请输入水印文字")));
        f.tool->changeWaterText(QStringLiteral("青柚册"));
        f.dialogs.answer(f.dir.filePath(QStringLiteral("out")));
        QTest::mouseClick(f.panel->findChild<QWidget *>(QStringLiteral("destinationButton")), Qt::LeftButton);
        QTest::mouseClick(f.panel->exportButton(), Qt::LeftButton);
        QVERIFY(spinUntil([&] { return f.tool->status() == WatermarkToolController::Done; }));
        QVERIFY(f.panel->resultButton()->isVisible());
        QVERIFY(!f.panel->exportButton()->isVisible());
        // Static so that the handler can reach it without a capture.
        static QUrl opened;
        UrlOpener::setHandlerForTests([](const QUrl &url) {
            opened = url;
            return true;
        });
        QTest::mouseClick(f.panel->resultButton(), Qt::LeftButton);
        // The handler is set through a static function and outlives this test, so it is taken off
        // again before the checks go on.
        UrlOpener::setHandlerForTests(nullptr);
        QCOMPARE(opened, QUrl::fromLocalFile(f.dir.filePath(QStringLiteral("out")))); // the folder, not "水印"
        // Closing now asks nothing.
        QTest::mouseClick(f.panel->closeButton(), Qt::LeftButton);
        AppFixture::settle();
        // With the run done, the close button leaves no dialog behind, neither a question nor the
        // tool itself.
        QVERIFY(!topDialog(f.app.nav()));
    }
};

QTEST_MAIN(TestWatermarkToolDialog)
#include "tst_watermark_tool_dialog.moc"
