// The upload pipeline against the local stand-in service: photos chosen in
// each kind's dialog reach the service, failures land in the task centre
// with the service's reason, and the pictures of the task centre, the tab
// and every upload dialog are taken.

#include "controller/controller_registry.h"
#include "controller/home_controller.h"
#include "controller/upload/photo_final_upload_controller.h"
#include "controller/upload/upload_controller.h"
#include "dev_server_process.h"
#include "image_fixtures.h"
#include "page/widget/custom/text_button.h"
#include "page/widget/custom/virtual_grid.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/upload/combo_cover_dialog.h"
#include "page/widget/upload/over_limit_dialog.h"
#include "page/widget/upload/stack_picture.h"
#include "page/widget/upload/upload_dialog.h"
#include "page/widget/upload/upload_list_pane.h"
#include "page/widget/upload/upload_overlay.h"
#include "page/widget/upload/uploading_dialog.h"
#include "page/widget/upload/uploading_file_cell.h"
#include "page/widget/upload/uploading_opener.h"
#include "service/combo_service.h"
#include "service/photo_draft_service.h"
#include "service/photo_final_service.h"
#include "service/portfolio_service.h"
#include "service/project_service.h"
#include "ui_app_fixture.h"
#include "ui_project_support.h"
#include "ui_screenshot.h"

#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <QVariantAnimation>

// Runs one long scenario in order, and later stages lean on the totals earlier ones leave: seven
// drafts, three finals and three portfolio photos add up to the 13 completions checked near the
// end. Batches picked by a user go from the opener through a dialog and its upload button to the
// queue, while the failures and the waiting finals are put on the queue directly. Time is moved by
// hand: the fly-in is jumped to its end and the fixture's clock advanced by the start delay before
// results are awaited. The generated photos live in a temporary directory owned by the test
// object.
class TestUploadDevserver : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // Numbers run from 1 and are padded to four digits, so "DSC_" with n = 2 gives DSC_0001.jpg
    // and DSC_0002.jpg. The seed grows by one per file, and the calls below pass starting seeds
    // far enough apart (1, 30, 40, 70, 90, 120, 200) that no two files share one.
    QStringList photos(const QString &prefix, int n, int seed = 1)
    {
        QStringList out;
        for (int i = 0; i < n; ++i) {
            const QString path =
                dir.filePath(QStringLiteral("%1%2.jpg").arg(prefix).arg(i + 1, 4, 10, QLatin1Char('0')));
            ImageFixtures::writeFile(path, ImageFixtures::jpeg(ImageFixtures::photoLike({900, 600}, seed + i), 85));
            out << path;
        }
        return out;
    }

    // Makes a queue entry without going through a dialog, so the compression settings a dialog
    // would supply are fixed here. The name and size are read from the disk at this moment, so the
    // file has to exist when this is called.
    static UploadItemPtr item(const QString &path, int type, const UploadTarget &target)
    {
        auto it = std::make_shared<UploadItem>();
        it->type = type;
        it->target = target;
        it->name = QFileInfo(path).fileName();
        it->file = path;
        it->fileSize = QFileInfo(path).size();
        it->quality = 75;
        it->maxPixels = 2'000'000;
        return it;
    }

    // Waits until each cell of the grid and the stacked preview have their pictures. The loop
    // passes at once over an empty grid, so the emptiness check in the last line is what keeps a
    // dialog that has not built its cells from counting as ready.
    static bool picturesIn(UploadingDialog *dialog)
    {
        return spinUntil([dialog] {
            for (QWidget *w : dialog->grid()->items()) {
                if (!static_cast<UploadingFileCell *>(w)->hasPicture())
                    return false;
            }
            auto *stack = dialog->findChild<StackPicture *>();
            return !dialog->grid()->items().isEmpty() && stack && stack->hasPicture();
        });
    }

    // Pops whatever route is on top, so the dialog meant must be the topmost one when this is
    // called.
    static void closeTop(AppFixture &f)
    {
        f.nav().pop();
        AppFixture::settle();
    }

private slots:
    void uploadsArriveAndEveryDialogIsPictured()
    {
        AppFixture f;
        DevServerProcess dev;
        QVERIFY(f.startOnDevServer(dev));
        // The queue is looked up once, without waiting, so the home controller has to be there
        // first.
        QVERIFY(spinUntil([] { return ControllerRegistry::instance().find<HomeController>() != nullptr; }));
        QPointer<UploadController> queue = ControllerRegistry::instance().find<UploadController>();
        QVERIFY(queue);
        // The token arrives asynchronously; nothing is queued before it is in.
        QVERIFY(spinUntil([&] { return !queue->uploadToken().isEmpty(); }));
        // The tab is searched for only after the overlay delay has passed on the fixture's clock.
        // findChild does not wait, so the advance must come first.
        f.clock.advance(HomeController::kOverlayDelay);
        auto *overlay = f.window->findChild<UploadOverlay *>();
        QVERIFY(overlay);
        // The start's own dialogs (a newer release) are not what the pictures are of.
        spinUntil([&] { return topDialog(f.nav()) != nullptr; }, 3000);
        // The three-second wait above may run out, which is fine: a start without dialogs is
        // accepted. The loop pops dialog routes only and ends at a page, an empty stack or a pop
        // that is refused, so it can neither close the home page nor spin forever.
        while (f.nav().top() && f.nav().top()->kind() == Route::Kind::Dialog && f.nav().pop())
            AppFixture::settle();

        // The project must already hold drafts, because the duplicate-name failure further down
        // borrows the name of one.
        const std::optional<Project> project = firstProject([](const Project &p) { return p.draftPhotoCount > 0; });
        QVERIFY(project);
        const UploadTarget target = UploadTarget::of(*project);
        // Read before anything is uploaded, so the first entry is a photo of the service's own and
        // not one of this test's.
        const QList<PhotoDraft> drafts = await(PhotoDraftService::getList(project->id, 0));
        QVERIFY(!drafts.isEmpty());

        // Through the drafts dialog: the photos reach the project.
        const QStringList chosen = photos(QStringLiteral("DSC_"), 7);
        UploadingOpener::open(f.window.get(), UploadingOpener::Kind::Draft, project->id, chosen);
        auto *draftsDialog = shownChild<UploadingDialog>(f.window.get());
        QVERIFY(draftsDialog);
        QVERIFY(picturesIn(draftsDialog));
        saveScreenshot(f.window.get(), QStringLiteral("uploading-drafts"));
        // Batch editing with two selected, then back with the selection kept.
        auto *draftC = qobject_cast<PhotoDraftUploadController *>(draftsDialog->controller());
        draftsDialog->batchButton()->click();
        // Files are selected by path, here the second and the fourth of the seven.
        draftC->toggleSelected(chosen.at(1));
        draftC->toggleSelected(chosen.at(3));
        AppFixture::settle();
        saveScreenshot(f.window.get(), QStringLiteral("uploading-drafts-batch"));
        draftsDialog->cancelBatchButton()->click();
        // The two photos are still selected, yet the button hands over all seven: the selection
        // serves batch editing, not the upload.
        draftsDialog->uploadButton()->click();
        QVERIFY(spinUntil([&] { return queue->getCount() == 7; }));
        // Ends the fly-in without sitting through it. The queue itself starts by the fixture's
        // clock, so the advance on the next line is what sets the batch going.
        overlay->animation()->setCurrentTime(UploadOverlay::kFlyMs);
        f.clock.advance(UploadController::kStartDelay);
        QVERIFY(spinUntil([&] { return queue->getCompleteCount() == 7; }, 20000));
        QStringList arrived;
        // The next offset is the old one plus the page size: the body adds size - 1 and the loop
        // header adds 1, so a page of 20 at offset 0 leads to 20. The loop ends at the first empty
        // page, which the service must return once the offset is past the end.
        for (qint64 offset = 0;; offset += 1) {
            const QList<PhotoDraft> page = await(PhotoDraftService::getList(project->id, offset));
            if (page.isEmpty())
                break;
            for (const PhotoDraft &d : page)
                arrived << d.originalName;
            offset += page.size() - 1;
        }
        for (const QString &path : chosen)
            QVERIFY2(arrived.contains(QFileInfo(path).fileName()), qPrintable(path));

        // Failures keep the service's reason: a name the project has, a project
        // that is gone; and a photo moved away before it was read.
        const QString twin = dir.filePath(drafts.first().originalName);
        // QFile::copy never overwrites, so the borrowed name must not be one that photos() has
        // already written into this directory.
        QVERIFY(QFile::copy(chosen.first(), twin));
        const QString gone = photos(QStringLiteral("MOVED_"), 1, 30).first();
        const UploadItemPtr goneItem = item(gone, UploadItem::Draft, target);
        // Removed only after its entry was made, so the entry carries a real size and the loss is
        // noticed when the queue comes to read the file.
        QVERIFY(QFile::remove(gone));
        // The order given here is the order in which the three reasons are compared below. The id
        // 999999 stands for a project the service does not have.
        queue->addList({item(twin, UploadItem::Draft, target),
                        item(chosen.at(1), UploadItem::Draft, {999999, QStringLiteral("已删除的项目")}), goneItem});
        overlay->animation()->setCurrentTime(UploadOverlay::kFlyMs);
        f.clock.advance(UploadController::kStartDelay);
        QVERIFY(spinUntil([&] { return queue->getErrorCount() == 3; }, 10000));
        // A missing reason becomes an empty string, so the comparison fails with both texts shown
        // instead of throwing.
        QCOMPARE(queue->getErrorList().at(0)->errorMsg.value_or(QString()), QStringLiteral("重复照片"));
        QCOMPARE(queue->getErrorList().at(1)->errorMsg.value_or(QString()), QStringLiteral("项目不存在"));
        QCOMPARE(queue->getErrorList().at(2)->errorMsg.value_or(QString()), QStringLiteral("无法读取文件"));

        // A batch that has not started yet.
        QList<UploadItemPtr> waiting;
        for (const QString &path : photos(QStringLiteral("IMG_"), 6, 40))
            waiting << item(path, UploadItem::Final, target);
        // The clock is not advanced after this, so the six stay queued while the badge and the
        // first pane are pictured.
        queue->addList(waiting);
        overlay->animation()->setCurrentTime(UploadOverlay::kFlyMs);
        QVERIFY(overlay->showsBadge());
        saveScreenshot(f.window.get(), QStringLiteral("upload-overlay"));

        // The task centre, opened from the tab.
        QTest::mouseClick(overlay, Qt::LeftButton, {}, overlay->tabRect().center());
        auto *centre = shownChild<UploadDialog>(f.window.get());
        QVERIFY(centre);
        // Rows appear some time after the dialog does, so each picture waits for a row it should
        // show. Pane 0 lists what is still to be uploaded, pane 1 what is complete and pane 2 what
        // failed.
        QVERIFY(spinUntil([&] { return centre->pane(0)->rowOf(waiting.first()) != nullptr; }));
        saveScreenshot(f.window.get(), QStringLiteral("upload"));
        centre->setCurrentIndex(2);
        QVERIFY(spinUntil([&] { return centre->pane(2)->rowOf(queue->getErrorList().first()) != nullptr; }));
        saveScreenshot(f.window.get(), QStringLiteral("upload-failed"));
        centre->setCurrentIndex(1);
        saveScreenshot(f.window.get(), QStringLiteral("upload-complete"));
        closeTop(f);
        QVERIFY(!queue->isDialogOpen());
        // Takes away the six waiting finals and leaves the three failures, which is the state the
        // red badge needs.
        queue->removeAllUploading();

        // Only failures left: the tab says so in red, the task centre opens
        // on them, and the ⓘ of the photo moved away explains its own failure.
        QVERIFY(spinUntil([&] { return overlay->showsFailedBadge() && !overlay->showsBadge(); }));
        saveScreenshot(f.window.get(), QStringLiteral("upload-overlay-failed"));
        QTest::mouseClick(overlay, Qt::LeftButton, {}, overlay->tabRect().center());
        centre = shownChild<UploadDialog>(f.window.get());
        QVERIFY(centre);
        QCOMPARE(centre->currentIndex(), 2);
        UploadRow *goneRow = nullptr;
        // The assignment inside the condition is intended: the wait ends with goneRow pointing at
        // the row it found.
        QVERIFY(spinUntil([&] { return (goneRow = centre->pane(2)->rowOf(goneItem)) != nullptr; }));
        auto *help = goneRow->findChild<QLabel *>(QStringLiteral("uploadRowHelp"));
        QVERIFY(help);
        const QPoint at = help->rect().center();
        // The tooltip event is sent straight to the label, so no pointer has to rest on it. It
        // needs the same point twice, in the label's coordinates and in the screen's.
        QHelpEvent rest(QEvent::ToolTip, at, help->mapToGlobal(at));
        QCoreApplication::sendEvent(help, &rest);
        // The tip shows the path with the platform's separators, so the expected path is converted
        // before the search.
        QVERIFY(QToolTip::text().contains(QDir::toNativeSeparators(gone)));
        saveScreenshotWithTip(f.window.get(), QStringLiteral("upload-failed-help"));
        QToolTip::hideText();
        closeTop(f);

        // Finals at "原图": the files over 20 MiB are marked, listed and left out.
        QStringList finals = photos(QStringLiteral("FINAL_"), 5, 70);
        // Indexes 1 and 3 are FINAL_0002.jpg and FINAL_0004.jpg. ReadWrite keeps the JPEG data and
        // the resize only lengthens the file to 24 MiB, so the pictures can still be decoded;
        // WriteOnly alone would empty it first.
        for (const int i : {1, 3}) {
            QFile big(finals.at(i));
            QVERIFY(big.open(QIODevice::ReadWrite) && big.resize(24 * 1024 * 1024));
        }
        UploadingOpener::open(f.window.get(), UploadingOpener::Kind::Final, project->id, finals);
        auto *finalsDialog = shownChild<UploadingDialog>(f.window.get());
        QVERIFY(finalsDialog);
        auto *fc = qobject_cast<PhotoFinalUploadController *>(finalsDialog->controller());
        // The sizes are counted in the background, so the marks are awaited before the picture is
        // taken.
        QVERIFY(spinUntil([&] { return fc->limitCount() == 2; }));
        QVERIFY(picturesIn(finalsDialog));
        saveScreenshot(f.window.get(), QStringLiteral("uploading-finals"));
        finalsDialog->uploadButton()->click();
        auto *over = shownChild<OverLimitDialog>(f.window.get());
        QVERIFY(over);
        AppFixture::settle();
        saveScreenshot(f.window.get(), QStringLiteral("upload-over-limit"));
        over->continueButton()->click();
        // Five chosen less two over the limit. The three earlier failures are still held by the
        // queue but are not part of getCount().
        QVERIFY(spinUntil([&] { return queue->getCount() == 3; }));
        overlay->animation()->setCurrentTime(UploadOverlay::kFlyMs);
        f.clock.advance(UploadController::kStartDelay);
        // An empty queue alone does not tell success from failure, so the names are read back from
        // the service afterwards.
        QVERIFY(spinUntil([&] { return queue->getCount() == 0; }, 20000));
        QStringList finalNames;
        for (qint64 offset = 0;; offset += 1) {
            const QList<PhotoFinal> page = await(PhotoFinalService::getList(project->id, offset));
            if (page.isEmpty())
                break;
            for (const PhotoFinal &p : page)
                finalNames << p.originalName;
            offset += page.size() - 1;
        }
        QVERIFY(finalNames.contains(QStringLiteral("FINAL_0001.jpg")));
        QVERIFY(!finalNames.contains(QStringLiteral("FINAL_0002.jpg")));

        // Portfolio and package photos, their records fetched by the opener.
        const QList<Portfolio> portfolios = await(PortfolioService::getList(0, 0));
        QVERIFY(!portfolios.isEmpty());
        UploadingOpener::open(f.window.get(), UploadingOpener::Kind::Portfolio, portfolios.first().id,
                              photos(QStringLiteral("PORT_"), 3, 90));
        auto *portDialog = shownChild<UploadingDialog>(f.window.get());
        QVERIFY(portDialog && portDialog->controller()->kind().type == UploadItem::Port);
        // Only the id was passed to the opener, so a matching title shows that it fetched the
        // record itself.
        QCOMPARE(portDialog->controller()->target().title, portfolios.first().title);
        QVERIFY(picturesIn(portDialog));
        // Info bars left from earlier steps would otherwise lie over the picture.
        ViewUtil::clearInfoBars();
        saveScreenshot(f.window.get(), QStringLiteral("uploading-portfolio"));
        portDialog->uploadButton()->click();
        QVERIFY(spinUntil([&] { return queue->getCount() == 3; }));
        overlay->animation()->setCurrentTime(UploadOverlay::kFlyMs);
        f.clock.advance(UploadController::kStartDelay);
        // 7 drafts + 3 finals + 3 portfolio photos = 13; the failed items are not counted as
        // complete.
        QVERIFY(spinUntil([&] { return queue->getCount() == 0 && queue->getCompleteCount() == 13; }, 20000));

        const QList<Combo> combos = await(ComboService::getList(0, 0, 20));
        QVERIFY(!combos.isEmpty());
        UploadingOpener::open(f.window.get(), UploadingOpener::Kind::Combo, combos.first().id,
                              photos(QStringLiteral("COMBO_"), 12, 120));
        auto *comboDialog = shownChild<UploadingDialog>(f.window.get());
        QVERIFY(comboDialog && comboDialog->controller()->kind().type == UploadItem::Combo);
        QVERIFY(picturesIn(comboDialog));
        ViewUtil::clearInfoBars();
        saveScreenshot(f.window.get(), QStringLiteral("uploading-package"));
        // The twelve package photos are never handed over, so the single queued item expected
        // below is the cover alone.
        closeTop(f);

        // The package cover: one picture, registered as the cover.
        const QString coverPath = photos(QStringLiteral("COVER_"), 1, 200).first();
        UploadingOpener::openComboCover(f.window.get(), combos.first().id, coverPath);
        auto *cover = shownChild<ComboCoverDialog>(f.window.get());
        QVERIFY(cover);
        QVERIFY(
            spinUntil([&] { return !cover->findChild<QLabel *>(QStringLiteral("coverPicture"))->pixmap().isNull(); }));
        ViewUtil::clearInfoBars();
        saveScreenshot(f.window.get(), QStringLiteral("upload-combo-cover"));
        // Confirming may delete the dialog, so it is watched through a QPointer, and the wait
        // further down accepts either a deleted dialog or one no longer shown.
        QPointer<ComboCoverDialog> coverView(cover);
        cover->confirmButton()->click();
        QVERIFY(spinUntil([&] { return queue->getCount() == 1; }));
        // The shared pointer keeps the item alive, so its status and key can still be read after
        // it has left the uploading list.
        const UploadItemPtr coverItem = queue->getUploadingList().first();
        QVERIFY(coverItem->isCover);
        QCOMPARE(coverItem->quality, 80);
        QCOMPARE(coverItem->maxPixels, 3'000'000);
        QVERIFY(spinUntil([&] { return !coverView || !Controller::isShown(coverView); }));
        overlay->animation()->setCurrentTime(UploadOverlay::kFlyMs);
        f.clock.advance(UploadController::kStartDelay);
        QVERIFY(spinUntil([&] { return coverItem->status == UploadStatus::success; }, 10000));
        const std::optional<Combo> updated = await(ComboService::getInfo(combos.first().id));
        // Every string contains the empty one, so a missing key is replaced by "?" to keep it from
        // matching just any cover.
        QVERIFY(updated && updated->cover.contains(coverItem->key.value_or(QStringLiteral("?"))));
    }
};

QTEST_MAIN(TestUploadDevserver)
#include "tst_upload_devserver.moc"
