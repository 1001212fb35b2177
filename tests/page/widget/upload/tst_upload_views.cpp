// The task centre, the overlay tab and the upload dialogs over a scripted
// service and cloud store, in the real window: panes and their actions, the
// badge, the fly-in and the drag bounds, stored settings, batch editing and
// the 20 MiB rule of the finals with the over-limit dialog.

#include "controller/controller_registry.h"
#include "controller/upload/photo_final_upload_controller.h"
#include "controller/upload/upload_controller.h"
#include "fake_cloud_store.h"
#include "fake_service.h"
#include "image_fixtures.h"
#include "page/widget/custom/nav_pane_entries.h"
#include "page/widget/custom/photo_size_box.h"
#include "page/widget/custom/text_button.h"
#include "page/widget/custom/virtual_grid.h"
#include "page/widget/navigation/confirm_dialog.h"
#include "page/widget/upload/over_limit_dialog.h"
#include "page/widget/upload/upload_dialog.h"
#include "page/widget/upload/upload_list_pane.h"
#include "page/widget/upload/upload_overlay.h"
#include "page/widget/upload/uploading_dialog.h"
#include "page/widget/upload/uploading_file_cell.h"
#include "platform/file_dialogs.h"
#include "platform/kv_store.h"
#include "sample_json.h"
#include "ui_app_fixture.h"
#include "ui_project_support.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QVariantAnimation>

#include <limits>

namespace {

const QString kDraftCreate = QStringLiteral("/photo/draft/create");
// The largest size a final may have at quality 100: a file of exactly this many bytes is accepted,
// and one byte more puts it over.
constexpr qint64 kLimit = 20 * 1024 * 1024;

// Answers the confirmation dialog on top: "确定" or "再想想".
bool answerConfirm(Navigator &nav, bool yes)
{
    // The confirmation is looked for inside the topmost dialog, and only after a wait, since it
    // opens as the result of an earlier click.
    if (!spinUntil([&] { return topDialog(nav) && topDialog(nav)->findChild<ConfirmDialog *>(); }))
        return false;
    auto *confirm = topDialog(nav)->findChild<ConfirmDialog *>();
    for (QPushButton *b : confirm->findChildren<QPushButton *>()) {
        // The button is recognised by its text alone, so changing the wording makes this return
        // false.
        if (b->text() == (yes ? QStringLiteral("确定") : QStringLiteral("再想想"))) {
            b->click();
            AppFixture::settle();
            // Returns straight after the click, because the other buttons in the list may have
            // gone with the dialog.
            return true;
        }
    }
    return false;
}

} // namespace

// Each test gets its own window, scripted service, cloud store, directory and queue from init(),
// and cleanup() takes them down in the reverse order of need. The queue starts uploads by the
// fixture's clock, so items added without advancing it stay waiting; many checks depend on that to
// look at a state which would otherwise pass. run() is the helper that does advance it. Dialogs
// are opened directly and handled through their own buttons, and spinUntil covers whatever arrives
// later, such as rows, file counts or stored settings.
class TestUploadViews : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFixture> f;
    std::unique_ptr<FakeService> service;
    std::unique_ptr<FakeCloudStore> store;
    std::unique_ptr<QTemporaryDir> dir;
    // The registry takes ownership in init(); the test only watches the controller.
    QPointer<UploadController> queue;

    // An existing file of the same name is overwritten, so names must differ within a test. The
    // small default size keeps encoding quick.
    QString photo(const QString &name, QSize size = {90, 60})
    {
        const QString path = dir->filePath(name);
        ImageFixtures::writeFile(path, ImageFixtures::jpeg(ImageFixtures::photoLike(size)));
        return path;
    }
    // A file of exactly `bytes` that takes no room on the disk.
    QString sparse(const QString &name, qint64 bytes)
    {
        const QString path = dir->filePath(name);
        QFile file(path);
        // Growing the file sets its length without writing data, so it holds no picture and suits
        // only checks of size. An empty path is returned when it can't be made.
        if (!file.open(QIODevice::WriteOnly) || !file.resize(bytes))
            return {};
        return path;
    }
    static UploadItemPtr item(const QString &path)
    {
        // The type is left at the default of UploadItem, and all items belong to the same project,
        // 7.
        auto it = std::make_shared<UploadItem>();
        it->target = {7, QStringLiteral("婚纱样片")};
        it->name = QFileInfo(path).fileName();
        it->file = path;
        it->fileSize = QFileInfo(path).size();
        it->quality = 100;
        return it;
    }
    QList<UploadItemPtr> batch(const QString &prefix, int n)
    {
        // Files are numbered from 0 within the prefix, so two batches in one test need different
        // prefixes or the second overwrites the first.
        QList<UploadItemPtr> out;
        for (int i = 0; i < n; ++i)
            out << item(photo(QStringLiteral("%1_%2.jpg").arg(prefix).arg(i)));
        return out;
    }
    // Adds the batch and lets the queue finish what it can.
    void run(const QList<UploadItemPtr> &items)
    {
        // The wait is not checked: when it runs out the test goes on, and the caller's own counts
        // show what did not finish.
        queue->addList(items);
        f->clock.advance(UploadController::kStartDelay);
        spinUntil([this] { return queue->getUploadingCount() == 0 && queue->getCount() == 0; });
    }

private slots:
    void init()
    {
        f = std::make_unique<AppFixture>();
        service = std::make_unique<FakeService>();
        QVERIFY(service->start());
        // The application is pointed at the scripted service before signIn(), so that no request
        // can go anywhere else.
        f->env.useService(*service);
        store = std::make_unique<FakeCloudStore>();
        QVERIFY(store->start());
        store->install();
        // The token route must be scripted before the queue is created below, because init() ends
        // by waiting for the token it fetches.
        service->on("GET", QStringLiteral("/qiniu/token"), FakeService::ok(QStringLiteral("token")));
        service->on("POST", kDraftCreate, FakeService::ok(SampleJson::draft(12)));
        dir = std::make_unique<QTemporaryDir>();
        f->signIn();
        // The overlay test works out positions from the window's size, so the size is set
        // explicitly.
        f->window->resize(MainWindow::kWidth, MainWindow::kHeight);
        f->window->show();
        queue = ControllerRegistry::instance().put(std::make_unique<UploadController>());
        QVERIFY(spinUntil([this] { return !queue->uploadToken().isEmpty(); }));
    }
    void cleanup()
    {
        // Closes dialogs a failed test may have left open. The bound of five keeps a route that
        // refuses to be popped from hanging the run.
        for (int i = 0; i < 5 && f->nav().top() && f->nav().top()->kind() == Route::Kind::Dialog; ++i) {
            f->nav().pop();
            AppFixture::settle();
        }
        // The controllers go first, while the window and the service they use still exist.
        // Requests under way then get up to two seconds to end, and the service is destroyed last
        // because the application may still talk to it until it is gone.
        ControllerRegistry::instance().clear();
        AppFixture::settle();
        waitForQuiet(service.get(), 2000);
        dir.reset();
        store.reset();
        f.reset();
        service.reset();
    }

    void taskCentrePanesAndTheirActions()
    {
        // Three batches fill the three panes: two items fail at the store, two succeed once it is
        // back in Store mode, and three are never started. The counts checked below are therefore
        // 3, 2 and 2 for panes 0, 1 and 2.
        store->failWith(500, "{}");
        run(batch(QStringLiteral("bad"), 2));
        store->setMode(FakeCloudStore::Mode::Store);
        run(batch(QStringLiteral("done"), 2));
        const QList<UploadItemPtr> waiting = batch(QStringLiteral("wait"), 3);
        queue->addList(waiting); // the clock stands: they keep waiting

        // The handle returned by open() says whether a dialog was really opened; a second call
        // while one is shown gets a closed handle.
        QVERIFY(UploadDialog::open(f->window.get(), queue).isOpen());
        QVERIFY(queue->isDialogOpen());
        QVERIFY(!UploadDialog::open(f->window.get(), queue).isOpen()); // one at a time
        auto *dialog = shownChild<UploadDialog>(f->window.get());
        QVERIFY(dialog);
        QCOMPARE(dialog->currentIndex(), 0);
        QCOMPARE(dialog->paneItem(0)->count(), 3);
        QCOMPARE(dialog->paneItem(1)->count(), 2);
        QCOMPARE(dialog->paneItem(2)->count(), 2);
        QCOMPARE(dialog->pane(0)->shownItems(), waiting);
        dialog->setCurrentIndex(0);
        QVERIFY(spinUntil([&] { return dialog->pane(0)->rowOf(waiting.first()); }));
        QCOMPARE(dialog->pane(0)->rowOf(waiting.first())->statusText(), QStringLiteral("排队中"));

        // Failed rows show why; "重试" moves one back to the waiting ones at once.
        dialog->setCurrentIndex(2);
        // The item is kept rather than its row, and the row is looked up anew for each step, since
        // it belongs to the pane showing it.
        const UploadItemPtr failed = dialog->pane(2)->shownItems().first();
        QVERIFY(spinUntil([&] { return dialog->pane(2)->rowOf(failed); }));
        QCOMPARE(dialog->pane(2)->rowOf(failed)->statusText(), QStringLiteral("网络异常"));
        dialog->pane(2)->rowOf(failed)->retryButton()->click();
        // The pane of failures drops from 2 to 1 in the same call, with no event loop in between.
        // The item goes to the front of the waiting ones and stays there because the clock stands.
        QCOMPARE(dialog->paneItem(2)->count(), 1);
        QCOMPARE(dialog->pane(0)->shownItems().first(), failed);
        QCOMPARE(failed->status, UploadStatus::wait);

        // "清除" asks nothing; "移除" asks, and "再想想" leaves it.
        dialog->setCurrentIndex(1);
        const UploadItemPtr finished = dialog->pane(1)->shownItems().first();
        QVERIFY(spinUntil([&] { return dialog->pane(1)->rowOf(finished); }));
        dialog->pane(1)->rowOf(finished)->removeButton()->click();
        QCOMPARE(dialog->paneItem(1)->count(), 1);
        dialog->setCurrentIndex(0);
        QVERIFY(spinUntil([&] { return dialog->pane(0)->rowOf(waiting.last()); }));
        dialog->pane(0)->rowOf(waiting.last())->removeButton()->click();
        QVERIFY(answerConfirm(f->nav(), false));
        QVERIFY(queue->items().contains(waiting.last()));
        // The first answer left the row in place, so the same button can be pressed again.
        dialog->pane(0)->rowOf(waiting.last())->removeButton()->click();
        QVERIFY(answerConfirm(f->nav(), true));
        QVERIFY(!queue->items().contains(waiting.last()));
        // The test's own shared pointer keeps the removed item readable after the queue has let go
        // of it.
        QCOMPARE(waiting.last()->status, UploadStatus::cancel);

        // Closed on another pane, it opens again on the first.
        dialog->setCurrentIndex(2);
        QTest::keyClick(topDialog(f->nav()), Qt::Key_Escape);
        QVERIFY(spinUntil([&] { return !queue->isDialogOpen(); }));
        QVERIFY(UploadDialog::open(f->window.get(), queue).isOpen());
        QVERIFY(spinUntil([&] {
            auto *again = shownChild<UploadDialog>(f->window.get());
            return again && again != dialog && again->currentIndex() == 0;
        }));
    }

    // The queue is left as init() made it, with a token but no items.
    void emptyPanesSayWhyAndShowNoCounts()
    {
        QVERIFY(UploadDialog::open(f->window.get(), queue).isOpen());
        auto *dialog = shownChild<UploadDialog>(f->window.get());
        QVERIFY(dialog);
        for (int i = 0; i < 3; ++i) {
            QVERIFY(dialog->pane(i)->showsEmpty());
            QCOMPARE(dialog->paneItem(i)->count(), 0);
        }
    }

    void overlayBadgeFlyInAndDrag()
    {
        // A batch added before the tab is there plays nothing.
        queue->addList(batch(QStringLiteral("early"), 2));
        // Created here by hand, as this fixture has no home controller to bring the tab.
        auto *overlay = new UploadOverlay(queue, f->window.get());
        overlay->show();
        QVERIFY(!overlay->isAnimating());
        // The two early items are counted, but the badge shows only once a fly-in has landed.
        QVERIFY(!overlay->showsBadge());
        const QSize w = f->window->size();
        // The widget is 120 by 124, placed 2 from the right edge and 100 above the bottom. The tab
        // fills its lower right corner (80 + 40 = 120, 24 + 100 = 124), which leaves a strip 24
        // high above it for the badge.
        QCOMPARE(overlay->geometry(), QRect(w.width() - 2 - 120, w.height() - 100 - 124, 120, 124));
        QCOMPARE(overlay->tabRect(), QRect(80, 24, 40, 100));

        queue->addList(batch(QStringLiteral("fly"), 1));
        QVERIFY(overlay->isAnimating());
        QVERIFY(overlay->flyingBadge()->isVisible());
        // The badge is 20 wide, so starting 10 left of and above the middle centres it in the
        // window.
        QCOMPARE(overlay->flyingBadge()->pos(), QPoint(w.width() / 2 - 10, w.height() / 2 - 10));
        // It lands where the badge shows: whole, centred above the tab, not on it.
        QCOMPARE(overlay->animation()->endValue().toPointF(), QPointF(overlay->pos() + QPoint(90, 0)));
        // Setting the time to the full length ends the animation at once, which hides the flying
        // badge and shows the fixed one.
        overlay->animation()->setCurrentTime(UploadOverlay::kFlyMs);
        QVERIFY(!overlay->isAnimating());
        QVERIFY(!overlay->flyingBadge()->isVisible());
        QVERIFY(overlay->showsBadge());
        // The two early items and the one that flew in. The badge starts at 90 and is 20 wide, so
        // its centre at 100 is that of the tab (80 + 20).
        QCOMPARE(overlay->count(), 3);
        QCOMPARE(overlay->badgeRect(), QRect(90, 0, 20, 20));

        // Ten and more: a wider pill, still centred above the tab.
        queue->addList(batch(QStringLiteral("more"), 8));
        overlay->animation()->setCurrentTime(UploadOverlay::kFlyMs);
        QCOMPARE(overlay->count(), 11);
        QVERIFY(overlay->badgeRect().width() > 20);
        // QRectF keeps the halves that QRect::center() would round away; half a pixel is allowed
        // because the pill's width may be odd.
        QVERIFY(qAbs(QRectF(overlay->badgeRect()).center().x() - QRectF(overlay->tabRect()).center().x()) <= 0.5);
        QVERIFY(overlay->badgeRect().bottom() < overlay->tabRect().top());

        // Dragged: never below the bottom edge, never within 144 of the top.
        overlay->dragBy(-50);
        // A negative distance moves the tab up, so its gap to the bottom grows from 100 to 150.
        QCOMPARE(overlay->bottom(), 150.0);
        overlay->dragBy(200);
        // The move would end at 150 - 200 = -50. It is refused as a whole, not cut short at the
        // edge.
        QCOMPARE(overlay->bottom(), 150.0);
        overlay->dragBy(-(w.height() - 144 - 150));
        // This would put the gap at exactly height - 144, and that value is already refused.
        QCOMPARE(overlay->bottom(), 150.0);
        overlay->dragBy(-(w.height() - 144 - 151));
        // One pixel less is accepted: 150 + height - 144 - 151 = height - 145. The top of the
        // widget is then at 145 - 124 = 21.
        QCOMPARE(overlay->bottom(), qreal(w.height() - 145));
        QCOMPARE(overlay->y(), w.height() - (w.height() - 145) - 124);

        // Two quick clicks open one task centre.
        QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(100, 50));
        // The second click comes before the event loop has settled, so opening has to be guarded
        // from the first click on.
        QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(100, 50));
        AppFixture::settle();
        QCOMPARE(f->window->findChildren<UploadDialog *>().size(), 1);
        QVERIFY(queue->isDialogOpen());

        // Everything gone: the badge goes with it.
        queue->removeAllUploading();
        QVERIFY(!overlay->showsBadge());
        // Deleted while the window and the queue are still there, ahead of cleanup().
        delete overlay;
    }

    // A damaged store (a number no control could have written) opens the
    // dialog with a quality and a size within the ranges its controls take.
    void storedCompressionIsNarrowed_data()
    {
        // The rows fix the ranges: quality from 1 to 100, size from 1 to 5. 2147483648 is one more
        // than a 32-bit int can hold, and converting such a double to int is undefined in C++, so
        // the value has to be narrowed before it is converted. A fraction is cut, not rounded: 3.7
        // gives 3.
        QTest::addColumn<double>("stored"); // as the quality and as the size
        QTest::addColumn<int>("quality");
        QTest::addColumn<int>("size");
        QTest::newRow("1e300") << 1e300 << 100 << 5;
        QTest::newRow("-1e300") << -1e300 << 1 << 1;
        QTest::newRow("largest double") << std::numeric_limits<double>::max() << 100 << 5;
        QTest::newRow("past int") << 2147483648.0 << 100 << 5;
        QTest::newRow("fraction") << 3.7 << 3 << 3;
    }
    void storedCompressionIsNarrowed()
    {
        QFETCH(double, stored);
        QFETCH(int, quality);
        QFETCH(int, size);
        // Written before the dialog opens, since its controller takes up the stored values on
        // opening.
        KvStore::instance().setValue(QStringLiteral("draftCompressQuality"), stored);
        KvStore::instance().setValue(QStringLiteral("draftCompressSize"), stored);
        QVERIFY(UploadingDialog::open(f->window.get(), UploadKind::draft(), {7, QStringLiteral("样片")},
                                      {photo(QStringLiteral("d.jpg"))})
                    .isOpen());
        auto *dialog = shownChild<UploadingDialog>(f->window.get());
        QVERIFY(dialog);
        auto *c = qobject_cast<PhotoDraftUploadController *>(dialog->controller());
        QVERIFY(c);
        QVERIFY(spinUntil([&] { return c->quality() == quality; }));
        QCOMPARE(c->size(), size);
        // The slider counts in hundredths of a megapixel, so size 5 stands at 500.
        QCOMPARE(dialog->sizeSlider()->value(), size * 100);
    }

    void draftsDialogSettingsAndBatchEditing()
    {
        KvStore::instance().setValue(QStringLiteral("draftCompressQuality"), 90);
        KvStore::instance().setValue(QStringLiteral("draftCompressSize"), 4);
        QStringList files;
        for (int i = 0; i < 4; ++i)
            files << photo(QStringLiteral("d%1.jpg").arg(i));
        QVERIFY(
            UploadingDialog::open(f->window.get(), UploadKind::draft(), {7, QStringLiteral("样片")}, files).isOpen());
        auto *dialog = shownChild<UploadingDialog>(f->window.get());
        QVERIFY(dialog);
        auto *c = qobject_cast<PhotoDraftUploadController *>(dialog->controller());
        QVERIFY(c);
        // The controller is registered under the id of its target, which lets the test see later
        // that it has gone.
        QCOMPARE(ControllerRegistry::instance().find<PhotoDraftUploadController>(idTag(7)), c);
        // Stored quality 90 is the entry "高"; it is awaited because the settings may be taken up
        // after the dialog is shown.
        QVERIFY(spinUntil([&] { return dialog->qualityBox()->currentText() == QStringLiteral("高"); }));
        QCOMPARE(dialog->sizeSlider()->value(), 400);
        QCOMPARE(dialog->sizeLabel()->text(), QStringLiteral("400万像素"));

        // A drag sets the size cut to whole megapixels and stores it at its end.
        dialog->sizeSlider()->setSliderDown(true);
        // While the slider is held, 370 already counts as size 3, but the store keeps the old 4.
        // Only the release writes the 3.
        dialog->sizeSlider()->setValue(370);
        QCOMPARE(c->size(), 3);
        QCOMPARE(dialog->sizeLabel()->text(), QStringLiteral("300万像素"));
        QCOMPARE(KvStore::instance().number(QStringLiteral("draftCompressSize"), 0), 4.0);
        dialog->sizeSlider()->setSliderDown(false);
        QCOMPARE(KvStore::instance().number(QStringLiteral("draftCompressSize"), 0), 3.0);

        // Batch editing: nothing selected says so; the selection outlives "取消".
        dialog->batchButton()->click();
        QVERIFY(c->isBatchEdit());
        QVERIFY(!dialog->batchButton()->isVisible());
        dialog->removeSelectedButton()->click();
        QVERIFY(
            spinUntil([&] { return infoBarTitles(f->window.get()).contains(QStringLiteral("未选择要移除的照片")); }));
        QCOMPARE(c->files().size(), 4);
        QVERIFY(spinUntil([&] { return dialog->grid()->items().size() == 4; }));
        // The third cell is clicked before the first, so the comparison below shows that the
        // selection keeps the order of the clicks and not that of the files.
        for (int flat : {2, 0}) {
            auto *cell = static_cast<UploadingFileCell *>(dialog->grid()->itemAt(flat));
            QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(20, 20));
        }
        QCOMPARE(c->selectedFiles(), (QStringList{files.at(2), files.at(0)}));
        QCOMPARE(dialog->secondLabel()->text(), QStringLiteral("2"));
        dialog->cancelBatchButton()->click();
        QVERIFY(!c->isBatchEdit());
        QCOMPARE(c->selectedFiles().size(), 2);
        dialog->batchButton()->click();
        dialog->removeSelectedButton()->click();
        QVERIFY(answerConfirm(f->nav(), true));
        // Four files less the two selected. Confirming also empties the selection and leaves batch
        // editing.
        QCOMPARE(c->files().size(), 2);
        QVERIFY(c->selectedFiles().isEmpty());
        QVERIFY(!c->isBatchEdit());
        QCOMPARE(dialog->countLabel()->text(), QStringLiteral("2"));

        // "立即上传" hands the two over and closes; the controller leaves with the dialog.
        dialog->uploadButton()->click();
        // The clock stands, so both items are still in the queue to be looked at.
        QVERIFY(spinUntil([&] { return queue->items().size() == 2; }));
        const UploadItemPtr first = queue->items().first();
        // 90 comes from the store and was never touched in the dialog; the 3 megapixels come from
        // the drag, multiplied out to pixels.
        QCOMPARE(first->quality, 90);
        QCOMPARE(first->maxPixels, 3'000'000);
        QCOMPARE(first->type, int(UploadItem::Draft));
        QVERIFY(spinUntil([&] { return !ControllerRegistry::instance().find<PhotoDraftUploadController>(idTag(7)); }));

        // The portfolio dialog keeps its own values.
        QVERIFY(
            UploadingDialog::open(f->window.get(), UploadKind::port(), {8, QStringLiteral("作品")}, files).isOpen());
        // The kind is part of the condition because the drafts dialog may still be found while it
        // closes.
        QVERIFY(spinUntil([&] {
            auto *port = shownChild<UploadingDialog>(f->window.get());
            return port && port->controller()->kind().type == UploadItem::Port;
        }));
        auto *port = shownChild<UploadingDialog>(f->window.get());
        AppFixture::settle();
        // Nothing was stored for portfolios, so the defaults show, "中" and 5 megapixels, and not
        // the 90 and 3 left by the drafts. This kind has no batch editing either.
        QCOMPARE(port->qualityBox()->currentText(), QStringLiteral("中"));
        QCOMPARE(port->sizeSlider()->value(), 500);
        QVERIFY(port->batchButton() == nullptr);

        // Closing with files asks first, and uploads nothing.
        port->closeButton()->click();
        QVERIFY(answerConfirm(f->nav(), true));
        QVERIFY(spinUntil([&] { return !ControllerRegistry::instance().find<PhotoPortUploadController>(idTag(8)); }));
        // Still the two drafts from before.
        QCOMPARE(queue->items().size(), 2);
    }

    void finalsLeaveOutWhatIsOverTwentyMebibytes()
    {
        // Two small photos, one file exactly at the limit and two above it, so the expected count
        // is 2 with the boundary file left in.
        const QStringList files{photo(QStringLiteral("f0.jpg")), sparse(QStringLiteral("exact.jpg"), kLimit),
                                sparse(QStringLiteral("over1.jpg"), kLimit + 1), photo(QStringLiteral("f3.jpg")),
                                sparse(QStringLiteral("over2.jpg"), kLimit * 2)};
        QVERIFY(
            UploadingDialog::open(f->window.get(), UploadKind::final(), {7, QStringLiteral("样片")}, files).isOpen());
        auto *dialog = shownChild<UploadingDialog>(f->window.get());
        QVERIFY(dialog);
        auto *c = qobject_cast<PhotoFinalUploadController *>(dialog->controller());
        QVERIFY(c);
        QVERIFY(spinUntil([&] { return c->limitCount() == 2; }));
        // A count overtaken by a later choice leaves nothing stale behind.
        c->setQuality(100);
        c->setQuality(60);
        c->setQuality(100);
        c->setQuality(75);
        // The last choice is 75, which has no limit. The wait gives counts started for the earlier
        // choices time to come in; checking at once could pass before a stale 2 arrived.
        QVERIFY(waitForQuiet(service.get()));
        AppFixture::settle();
        QCOMPARE(c->limitCount(), 0);
        c->setQuality(100);
        QVERIFY(spinUntil([&] { return c->limitCount() == 2; }));
        QVERIFY(dialog->limitNote()->isVisible());
        QVERIFY(!dialog->sizeSection()->isVisible());
        // The file of exactly 20 MiB is not marked, the one a single byte larger is.
        QVERIFY(!c->marksOverLimit(files.at(1)));
        QVERIFY(c->marksOverLimit(files.at(2)));

        // "高": nothing is over, the size comes back at 8, both keys stored.
        dialog->qualityBox()->setCurrentIndex(2);
        // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex,
        // so the test sends it itself.
        Q_EMIT dialog->qualityBox()->activated(2);
        QCOMPARE(c->quality(), 90);
        QCOMPARE(c->size(), 8);
        QVERIFY(spinUntil([&] { return c->limitCount() == 0; }));
        QCOMPARE(dialog->sizeLabel()->text(), QStringLiteral("800万像素"));
        QVERIFY(dialog->sizeSection()->isVisible());
        QCOMPARE(KvStore::instance().number(QStringLiteral("finalCompressQuality"), 0), 90.0);
        QCOMPARE(KvStore::instance().number(QStringLiteral("finalCompressSize"), 0), 8.0);
        QVERIFY(!c->marksOverLimit(files.at(2)));

        // Back to "原图": a warning, and the over-limit dialog before the hand-over.
        Q_EMIT dialog->qualityBox()->activated(3);
        // The dialog acts on the index carried by the signal: the box was last set to 2, yet the
        // count returns as for "原图".
        QVERIFY(spinUntil([&] { return c->limitCount() == 2; }));
        QVERIFY(spinUntil([&] { return infoBarTitles(f->window.get()).contains(QStringLiteral("注意!")); }));
        dialog->uploadButton()->click();
        auto *over = shownChild<OverLimitDialog>(f->window.get());
        QVERIFY(over);
        QCOMPARE(over->heading(), QStringLiteral("2张照片无法上传"));
        // Its close button leaves the finals dialog as it was.
        over->closeButton()->click();
        AppFixture::settle();
        QVERIFY(Controller::isShown(dialog));
        QVERIFY(queue->items().isEmpty());
        dialog->uploadButton()->click();
        over = shownChild<OverLimitDialog>(f->window.get());
        QVERIFY(over);

        // "导出TXT": cancelled writes nothing; chosen, the names of the two, and the dialog stays.
        QString answer;
        FileDialogs::setForTests(
            [&](const FileDialogs::Request &) { return answer.isEmpty() ? QStringList{} : QStringList{answer}; });
        over->exportButton()->click();
        AppFixture::settle();
        answer = dir->filePath(QStringLiteral("over.txt"));
        over->exportButton()->click();
        QVERIFY(spinUntil([&] { return QFileInfo::exists(answer); }));
        QFile list(answer);
        QVERIFY(list.open(QIODevice::ReadOnly));
        // Bare file names in the order of the list, with a newline between them and none after the
        // last.
        QCOMPARE(list.readAll(), QByteArray("over1.jpg\nover2.jpg"));
        // Taken out again before answer goes out of scope, as the lambda refers to it.
        FileDialogs::setForTests({});
        QVERIFY(Controller::isShown(over));
        over->continueButton()->click();
        // Five files less the two over the limit. The remaining ones keep their order, the one at
        // exactly 20 MiB among them.
        QVERIFY(spinUntil([&] { return queue->items().size() == 3; }));
        QStringList names;
        for (const UploadItemPtr &it : queue->items()) {
            names << it->name;
            QCOMPARE(it->quality, 100);
        }
        QCOMPARE(names, (QStringList{QStringLiteral("f0.jpg"), QStringLiteral("exact.jpg"), QStringLiteral("f3.jpg")}));
        QVERIFY(spinUntil(
            [&] { return infoBarTitles(f->window.get()).contains(QStringLiteral("已过滤掉2张大于20M的照片")); }));
        QVERIFY(spinUntil([&] { return !Controller::isShown(dialog); }));
    }

    void finalsWithEveryFileOverTheLimitStayOpen()
    {
        // One and five bytes over, so nothing is left once the files over the limit are filtered
        // out.
        const QStringList files{sparse(QStringLiteral("a.jpg"), kLimit + 1),
                                sparse(QStringLiteral("b.jpg"), kLimit + 5)};
        QVERIFY(
            UploadingDialog::open(f->window.get(), UploadKind::final(), {7, QStringLiteral("样片")}, files).isOpen());
        auto *dialog = shownChild<UploadingDialog>(f->window.get());
        auto *c = qobject_cast<PhotoFinalUploadController *>(dialog->controller());
        QVERIFY(spinUntil([&] { return c->limitCount() == 2; }));
        dialog->uploadButton()->click();
        auto *over = shownChild<OverLimitDialog>(f->window.get());
        QVERIFY(over);
        over->continueButton()->click();
        QVERIFY(spinUntil([&] { return infoBarTitles(f->window.get()).contains(QStringLiteral("没有可上传的照片")); }));
        // Checked after the message has appeared, when the hand-over has already been turned down;
        // the dialog stays so that the user can choose another quality.
        QVERIFY(Controller::isShown(dialog));
        QVERIFY(queue->items().isEmpty());
    }
};

QTEST_MAIN(TestUploadViews)
#include "tst_upload_views.moc"
