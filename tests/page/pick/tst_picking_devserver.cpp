// The picking pages against the local stand-in service: the on-site run with
// its grid, a pick, the gallery and a comparison, and the submission.

#include "controller/pick/project_local_select_controller.h"
#include "dev_server_process.h"
#include "page/pick/pick_galleries.h"
#include "page/pick/project_local_select_page.h"
#include "page/widget/custom/zoom_image_view.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/pick/photo_remark_dialog.h"
#include "page/widget/pick/pick_compare_view.h"
#include "page/widget/pick/pick_confirm_dialog.h"
#include "page/widget/pick/pick_image.h"
#include "page/widget/pick/pick_photo_grid.h"
#include "platform/app_settings.h"
#include "service/project_service.h"
#include "ui_app_fixture.h"
#include "ui_project_support.h"
#include "ui_screenshot.h"
#include "ui_viewer_steps.h"

#include <QTest>

// Drives one run from start to finish through the real windows, against a server process started
// for it. The steps form a chain: the project found first opens the page, the page's controller
// supplies the photos and counts, and the remark dialog and the gallery are built from that same
// controller's project. Results that hang on the server or on decoding are waited for with
// spinUntil, while the tap's wait runs on the fixture's clock and passes when the test advances
// it.
class TestPickingDevserver : public QObject
{
    Q_OBJECT

private slots:
    void pickCompareAndSubmit()
    {
        AppFixture f;
        DevServerProcess dev;
        QVERIFY(f.startOnDevServer(dev));

        // A project the client has not submitted yet, with tags so "备注" shows.
        const std::optional<Project> open = firstProject(
            [](const Project &p) { return p.status <= 2 && p.draftPhotoCount > 8 && p.tags && !p.tags->isEmpty(); });
        // Stops here when the served data has no such project, before the empty optional is
        // dereferenced on the next line.
        QVERIFY(open);
        f.nav().push(new ProjectLocalSelectPage(*open));
        auto *page = qobject_cast<ProjectLocalSelectPage *>(f.nav().currentPage());
        QVERIFY(page);
        ProjectLocalSelectController *run = page->controller();
        // The list comes in by request. Later steps read photos by index, up to 4 in the
        // comparison, so it has to be filled first.
        QVERIFY(spinUntil([run] { return run->photoList().size() >= 8; }));
        PickPhotoGrid *grid = page->grid();
        QVERIFY(spinUntil([grid] { return grid->visibleThumbnailsReady(); }));

        // One tap picks the first unpicked draft after 200 ms.
        int unpicked = 0;
        // Needs at least one loaded draft with a status other than 1. Statuses 1, 1, 0 would give
        // index 2.
        while (run->photoList().at(unpicked).status == 1)
            ++unpicked;
        // The project may already have picks, so the tap is judged by the difference and not by a
        // fixed number.
        const qint64 before = run->selectCount();
        QTest::mouseMove(grid->viewport(), grid->tileRect(unpicked).center());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->tileRect(unpicked).center());
        // Nothing sleeps here: moving the clock runs out the wait in which a second press would
        // have made this a double click.
        f.clock.advance(std::chrono::milliseconds(200));
        // Compared without spinning, so the count has to rise as soon as the wait ends; the info
        // bar may come later.
        QCOMPARE(run->selectCount(), before + 1);
        QVERIFY(spinUntil([&] { return infoBarTitles(f.window.get()).contains(QStringLiteral("已选择")); }));
        QVERIFY(page->submitButton()->isEnabled());
        AppFixture::settle();
        QVERIFY(!saveScreenshot(f.window.get(), QStringLiteral("picking")).isEmpty());

        // The remark dialog of a draft, with the project's tags.
        auto *remark = new PhotoRemarkDialog(run->photoList().at(unpicked), run->project(), run, nullptr, grid);
        PhotoRemarkDialog::open(remark);
        // The result of findChild is used unchecked, so the dialog must have built its PickImage
        // by the time open returns.
        QVERIFY(spinUntil([remark] { return remark->findChild<PickImage *>()->hasImage(); }));
        // Takes down the bar left by the pick, which would otherwise show in the screenshot.
        ViewUtil::clearInfoBars();
        AppFixture::settle();
        QVERIFY(!saveScreenshot(f.window.get(), QStringLiteral("picking-remark")).isEmpty());
        CommonDialog::closeOf(remark);
        AppFixture::settle();

        // The gallery at the second photo, comparing it with two more.
        f.nav().push(new ProjectLocalSelectGalleryPage(run->project(), 1));
        auto *gallery = qobject_cast<PickGalleryPage *>(f.nav().currentPage());
        QVERIFY(gallery);
        QVERIFY(spinUntil([gallery] { return gallery->viewer()->hasImage(); }));
        // Its neighbours were decoded ahead at the size shown: the arrow keys show them at once.
        QVERIFY(stepShowsReadyPicture(gallery->pictures(), gallery->viewer(),
                                      [gallery] { QTest::keyClick(gallery, Qt::Key_Right); }));
        // Besides testing the other neighbour, this brings the gallery back to index 1, the photo
        // the comparison starts from.
        QVERIFY(stepShowsReadyPicture(gallery->pictures(), gallery->viewer(),
                                      [gallery] { QTest::keyClick(gallery, Qt::Key_Left); }));
        AppFixture::settle();
        QVERIFY(!saveScreenshot(f.window.get(), QStringLiteral("picking-gallery")).isEmpty());
        gallery->checkToCompare(2);
        // The list ends with three photos: the one shown and the two checked. Index 3 gives way to
        // 4 when it is the draft picked above, so the list is normally 1, 2, 3 and becomes 1, 2, 4
        // when unpicked is 3.
        gallery->checkToCompare(unpicked == 3 ? 4 : 3);
        QCOMPARE(gallery->compareList().size(), 3);
        QVERIFY(spinUntil([gallery] {
            for (QWidget *tile : gallery->compareView()->tiles())
                if (!tile->findChild<PickImage *>()->hasImage())
                    return false;
            return true;
        }));
        QTest::mouseMove(gallery->compareView()->tiles().at(1));
        AppFixture::settle();
        QVERIFY(!saveScreenshot(f.window.get(), QStringLiteral("compare")).isEmpty());
        gallery->close();
        // The page itself must be on top again, because the submission below is opened from it.
        QVERIFY(spinUntil([&] { return f.nav().currentPage() == page; }));

        // Submitted: the button turns into "选片已提交".
        page->openSubmit();
        // Read without waiting, so openSubmit has to put up its question before it returns.
        auto *confirm = qobject_cast<PickConfirmDialog *>(topDialog(f.nav()));
        QVERIFY(confirm);
        confirm->confirmButton()->click();
        QVERIFY(spinUntil([&] { return infoBarTitles(f.window.get()).contains(QStringLiteral("提交成功")); }));
        // Checked straight after the bar appears: once success is announced, the controller and
        // the button must already be in the submitted state.
        QVERIFY(run->isSubmitted());
        QCOMPARE(page->submitButton()->text(), QStringLiteral("选片已提交"));
        QVERIFY(!page->submitButton()->isEnabled());
    }
};

QTEST_MAIN(TestPickingDevserver)
#include "tst_picking_devserver.moc"
