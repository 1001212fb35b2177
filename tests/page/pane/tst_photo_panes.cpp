// The photo panes of a project page as the photographer drives them: drops
// of files and folders, the duplicate filter before the upload dialog, the
// finals' upload tile before the client has picked, the picks' tools, the
// wheel with Ctrl, and closing the page with loads and decodes in flight.
#include "controller/project/photo/photo_gallery_controller.h"
#include "controller/project/photo/selected_controller.h"
#include "controller/project/photo/wait_select_controller.h"
#include "controller/project/project_detail_controller.h"
#include "image_fixtures.h"
#include "page/pane/project/final_pane.h"
#include "page/pane/project/selected_pane.h"
#include "page/pane/project/wait_select_pane.h"
#include "page/project_page.h"
#include "page/widget/custom/icon_button.h"
#include "page/widget/custom/menu_flyout.h"
#include "page/widget/custom/photo_thumbs.h"
#include "page/widget/photo/photo_gallery_page.h"
#include "page/widget/photo/photo_grid_view.h"
#include "page/widget/upload/uploading_opener.h"
#include "platform/held_keys.h"
#include "sample_json.h"
#include "ui_project_support.h"

#include <QDir>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>

namespace {

// Shared by the tests that answer this list and those that count or release its requests, so that
// they cannot drift apart.
const QString kDrafts = QStringLiteral("/photo/draft/list/all");

// A sample draft with only its name replaced. The name is what the duplicate filter goes by, so
// the drop test can choose which file counts as loaded.
QJsonObject named(qint64 id, const QString &name)
{
    QJsonObject d = SampleJson::draft(id);
    d.insert(QStringLiteral("originalName"), name);
    return d;
}

// `n` drafts named IMG_1.jpg .. IMG_n.jpg.
QJsonArray numberedDrafts(int n)
{
    QJsonArray list;
    // Ids and names both start at 1, so the entry at index 0 is IMG_1.jpg with id 1.
    for (int i = 1; i <= n; ++i)
        list << named(i, QStringLiteral("IMG_%1.jpg").arg(i));
    return list;
}

// The drafts pane of `page` once its first load has ended; null if it never does.
WaitSelectPane *loadedDrafts(ProjectPage *page)
{
    // The cast gives null for a missing pane or one of another type, and the test for null comes
    // first, so the controller is not touched in that case.
    auto *pane = qobject_cast<WaitSelectPane *>(page->paneAt(ProjectDetailController::Drafts));
    if (!pane || !spinUntil([pane] { return !pane->controller()->isLoading(); }))
        return nullptr;
    return pane;
}

// One recorded call of the upload opener. The tests compare these records in place of driving a
// real dialog.
struct Opened
{
    UploadingOpener::Kind kind;
    qint64 owner;
    QStringList files;
};

// Sends the enter event before the drop, as a real drag does, so that the target can accept the
// drag first.
void drop(QWidget *target, const QStringList &paths)
{
    QList<QUrl> urls;
    for (const QString &p : paths)
        urls << QUrl::fromLocalFile(p);
    // Lives on the stack. sendEvent() returns only after the handler has run, so the data is valid
    // inside it, but work the handler leaves for later must have its own copy of the paths.
    QMimeData mime;
    mime.setUrls(urls);
    QDragEnterEvent enter(QPoint(40, 40), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent event(QPointF(40, 40), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Drops the folders, because the temporary directory has another name on each run.
QStringList fileNames(const QStringList &paths)
{
    QStringList out;
    for (const QString &p : paths)
        out << QFileInfo(p).fileName();
    return out;
}

} // namespace

class TestPhotoPanes : public QObject
{
    Q_OBJECT

    QList<Opened> opened;

private slots:
    // Runs before each test. The recorder takes the place of the real opener, and the held keys
    // are let go because they belong to a single object for the whole process: a Ctrl left down by
    // one test would change the next.
    void init()
    {
        opened.clear();
        UploadingOpener::setForTests([this](UploadingOpener::Kind kind, qint64 owner, const QStringList &files) {
            opened.append({kind, owner, files});
        });
        HeldKeys::instance().releaseAll();
    }
    // An empty function takes the recorder out again, so none is left behind that points to this
    // test object. Qt Test calls this after a failed test too.
    void cleanup() { UploadingOpener::setForTests({}); }

    // A drop takes each folder's photos (not its sub-folders), each photo file,
    // extensions in any case and no dot files; names already loaded are filtered.
    void dropsOpenTheUploadDialogWithNewPhotos()
    {
        ProjectFixture f;
        // This draft is already in the project, which makes the dropped b.png the one duplicate.
        f.service.on("GET", kDrafts, FakeService::ok(QJsonArray{named(1, QStringLiteral("b.png"))}));
        ProjectPage *page = f.openPage();
        QVERIFY(page);
        WaitSelectPane *pane = loadedDrafts(page);
        QVERIFY(pane);

        QTemporaryDir dir;
        // The same JPEG bytes go into each file, even the text file, so what is taken or left can
        // depend only on names and places.
        const QByteArray jpeg = ImageFixtures::jpeg(ImageFixtures::photoLike({16, 16}));
        QDir(dir.path()).mkpath(QStringLiteral("shoot/sub"));
        // Only a.JPG and e.jpeg get through. b.png is already loaded, .c.jpg starts with a dot,
        // d.jpg lies in a sub-folder, and neither .txt nor .gif is taken.
        for (const QString &name :
             {QStringLiteral("shoot/a.JPG"), QStringLiteral("shoot/b.png"), QStringLiteral("shoot/.c.jpg"),
              QStringLiteral("shoot/notes.txt"), QStringLiteral("shoot/sub/d.jpg"), QStringLiteral("e.jpeg"),
              QStringLiteral("f.gif")})
            QVERIFY(ImageFixtures::writeFile(dir.filePath(name), jpeg));

        drop(pane, {dir.filePath(QStringLiteral("shoot")), dir.filePath(QStringLiteral("e.jpeg")),
                    dir.filePath(QStringLiteral("f.gif"))});
        QVERIFY(spinUntil([this] { return !opened.isEmpty(); }));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().kind, UploadingOpener::Kind::Draft);
        QCOMPARE(opened.first().owner, f.projectId);
        // The order follows the drop: first what the folder gave, then the single file.
        QCOMPARE(fileNames(opened.first().files), (QStringList{QStringLiteral("a.JPG"), QStringLiteral("e.jpeg")}));
        // The message counts duplicates only. The files left out for other reasons are not part of
        // the number, so it is 1.
        QVERIFY(spinUntil(
            [&f] { return infoBarTitles(f.app.window.get()).contains(QStringLiteral("已为你过滤掉1张重复照片")); }));

        // Only duplicates: the warning and no dialog; nothing of use: nothing at all.
        drop(pane, {dir.filePath(QStringLiteral("shoot/b.png"))});
        drop(pane, {dir.filePath(QStringLiteral("shoot/notes.txt"))});
        // A missing dialog cannot be waited for directly. Everything started is allowed to finish
        // first, and the record must still hold just the first drop.
        QVERIFY(waitForQuiet());
        QCOMPARE(opened.size(), 1);
    }

    void finalsWaitForTheClient()
    {
        // With status 2 the client has not finished picking, and the pane answers the upload tile
        // with a message. One final photo is already listed, which shows that having finals does
        // not lift this.
        ProjectFixture f(7, {{QStringLiteral("status"), 2}});
        f.service.on("GET", QStringLiteral("/photo/final/list"),
                     FakeService::ok(QJsonArray{SampleJson::finalPhoto(40)}));
        f.service.on("GET", kDrafts, FakeService::ok(QJsonArray{}));
        ProjectPage *page = f.openPage();
        QVERIFY(page);
        page->controller()->changeIndex(ProjectDetailController::Finals);
        auto *pane = qobject_cast<FinalPane *>(page->paneAt(ProjectDetailController::Finals));
        QVERIFY(pane);
        QVERIFY(spinUntil([pane] { return pane->paneController()->photoList().size() == 1; }));
        // The upload tile is a rectangle inside the grid and not a widget of its own, so the click
        // goes to the viewport at the middle of that rectangle.
        QTest::mouseClick(pane->grid()->viewport(), Qt::LeftButton, {}, pane->grid()->leadingTileRect().center());
        QVERIFY(
            spinUntil([&f] { return infoBarTitles(f.app.window.get()).contains(QStringLiteral("客户尚未完成选片")); }));
        // The message comes in place of the menu, not in addition to it.
        QVERIFY(!pane->uploadMenu()->isOpen());
    }

    void picksToolsWaitForTheSubmission()
    {
        // The project's own count and the list of picks both say one, so the number in the notice
        // and the one on the first chip agree.
        ProjectFixture f(7, {{QStringLiteral("status"), 2}, {QStringLiteral("draftPhotoSelectCount"), 1}});
        f.service.on("GET", kDrafts, FakeService::ok(QJsonArray{}));
        f.service.on("GET", QStringLiteral("/photo/draft/list/select"),
                     FakeService::ok(QJsonArray{named(1, QStringLiteral("a.jpg"))}));
        ProjectPage *page = f.openPage();
        QVERIFY(page);
        page->controller()->changeIndex(ProjectDetailController::Picks);
        auto *pane = qobject_cast<SelectedPane *>(page->paneAt(ProjectDetailController::Picks));
        QVERIFY(pane);
        QVERIFY(spinUntil([pane] { return pane->paneController()->photoList().size() == 1; }));
        // isVisibleTo() asks whether the notice would show if the pane did, so the answer does not
        // depend on the state of the window around it.
        QVERIFY(pane->notice()->isVisibleTo(pane));
        QVERIFY(pane->notice()->text().contains(QStringLiteral("客户当前已选1张照片")));
        pane->splitButton()->click();
        QVERIFY(
            spinUntil([&f] { return infoBarTitles(f.app.window.get()).contains(QStringLiteral("客户尚未完成选片")); }));
        // The chips count every pick.
        QCOMPARE(pane->tagChips().first()->text(), QStringLiteral("全部 1"));
    }

    void ctrlWheelMovesTheSlider()
    {
        ProjectFixture f;
        const QJsonArray list = numberedDrafts(60);
        f.service.on("GET", kDrafts, FakeService::ok(list));
        ProjectPage *page = f.openPage();
        QVERIFY(page);
        WaitSelectPane *pane = loadedDrafts(page);
        QVERIFY(pane);
        ProjectDetailController *detail = page->controller();
        detail->changeSliderPosition(50);
        HeldKeys::instance().press(HeldKeys::Key::LeftCtrl);
        // The controller reads the held keys here, so this has to come after the press and before
        // the wheel event. Without it the controller would not know about Ctrl.
        pane->paneController()->handleKeys();
        // An angle of -120 is one notch of a usual wheel, turned towards the user.
        QWheelEvent e(QPointF(50, 50), QPointF(50, 50), {}, QPoint(0, -120), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(pane->grid()->viewport(), &e);
        // One notch takes the slider from 50 to 33, which means 6 columns. The slider, the pane's
        // controller and the grid are checked separately, since the value has to pass from one to
        // the next.
        QCOMPARE(detail->position(), 33);
        QCOMPARE(pane->paneController()->columnNum(), 6);
        QCOMPARE(pane->grid()->options().columns, 6);
        // If a check above fails, this line is not reached; init() then lets the key go before the
        // next test.
        HeldKeys::instance().releaseAll();
    }

    // The picks' gallery: no recommend, no delete; the arrows and Esc as held keys.
    void picksGalleryByKeys()
    {
        ProjectFixture f;
        f.service.on("GET", kDrafts, FakeService::ok(QJsonArray{}));
        ProjectPage *page = f.openPage();
        QVERIFY(page);
        // The gallery gets its keys through HeldKeys, so this has to be in place before the first
        // key click.
        HeldKeys::instance().install();
        QList<PhotoDraft> picks;
        for (qint64 id : {1, 2, 3})
            picks << *PhotoDraft::fromJson(named(id, QStringLiteral("p%1.jpg").arg(id)));
        PhotoGalleryPage *gallery = PhotoGalleryPage::open(page, f.projectId, picks, 0, PhotoGalleryPage::Kind::Picks);
        QVERIFY(gallery);
        // Becomes null by itself when the page is destroyed. The plain pointer must not be used
        // after Escape, so the last check goes through this one.
        QPointer<PhotoGalleryPage> shown(gallery);
        QVERIFY(!gallery->recommendButton()->isVisibleTo(gallery));
        QVERIFY(!gallery->deleteButton()->isVisibleTo(gallery));
        // The gallery opens at index 0, where there is nothing to go back to. At the last photo
        // the next button is hidden in the same way.
        QVERIFY(!gallery->previousButton()->isVisibleTo(gallery));
        QTest::keyClick(gallery, Qt::Key_Right);
        QTest::keyClick(gallery, Qt::Key_Right);
        QTest::keyClick(gallery, Qt::Key_Right); // nothing after the last
        // From 0 the three presses give 1, 2 and 2 again: the index stops at the last photo and
        // does not wrap round.
        QCOMPARE(gallery->controller()->currentIndex(), 2);
        QVERIFY(!gallery->nextButton()->isVisibleTo(gallery));
        // Neither key may change the list in a gallery of picks, so all three photos must still be
        // there.
        QTest::keyClick(gallery, Qt::Key_Delete);
        QTest::keyClick(gallery, Qt::Key_Space);
        QCOMPARE(gallery->controller()->photoList().size(), 3);
        QTest::keyClick(gallery, Qt::Key_Escape);
        // The page is deleted through a deferred event, which ordinary event processing may leave
        // for later. Sending it by hand makes the deletion happen now, so the check below can see
        // it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!shown);
        QCOMPARE(f.service.count(QStringLiteral("/photo/draft/list/select")), 0); // it never loads more picks
    }

    // Loads and thumbnail decodes still on their way when the page closes.
    void closingWithLoadsInFlight()
    {
        ProjectFixture f;
        const QJsonArray list = numberedDrafts(50);
        f.service.on("GET", kDrafts, FakeService::ok(list));
        ProjectPage *page = f.openPage();
        QVERIFY(page);
        WaitSelectPane *pane = loadedDrafts(page);
        QVERIFY(pane);
        // The answer is changed only after the first load has ended, so the first page arrives
        // normally and just the next one is held back.
        f.service.on("GET", kDrafts, FakeService::held(FakeService::ok(list)));
        pane->controller()->loadMore();
        // The count includes the first load, so 2 means that the next page has been asked for. The
        // first 50 drafts must therefore leave the controller expecting more.
        QVERIFY(f.service.waitForRequests(kDrafts, 2));
        // repaint() paints at once and does not wait for the event loop. Painting is what asks for
        // the thumbnails, and the next check makes sure that decodes were started before the page
        // closes.
        pane->grid()->viewport()->repaint();
        QVERIFY(pane->grid()->thumbs()->started() > 0);
        QVERIFY(f.app.nav().pop());
        // Popping alone may leave the page waiting for its deletion. It has to be really gone
        // before the reply is released, or the reply would still find its receivers.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // True only if a reply was still held, which shows that the load was open while the page
        // closed.
        QVERIFY(f.service.release(kDrafts));
        // The late reply and the decodes run to their end here, with the page that asked for them
        // already destroyed.
        QVERIFY(waitForQuiet(&f.service));
    }
};

QTEST_MAIN(TestPhotoPanes)
#include "tst_photo_panes.moc"
