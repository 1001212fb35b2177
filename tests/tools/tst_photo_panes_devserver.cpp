// The photo panes of a project page against the local stand-in service: the
// drafts with a selection, the picks with their tags, the finals and the
// gallery, each with its thumbnails in, saved as pictures for docs/.
#include "controller/project/photo/photo_gallery_controller.h"
#include "controller/project/photo/selected_controller.h"
#include "controller/project/photo/wait_select_controller.h"
#include "controller/project/project_detail_controller.h"
#include "dev_server_process.h"
#include "page/pane/project/final_pane.h"
#include "page/pane/project/selected_pane.h"
#include "page/pane/project/wait_select_pane.h"
#include "page/project_page.h"
#include "page/widget/custom/zoom_image_view.h"
#include "page/widget/photo/photo_gallery_page.h"
#include "page/widget/photo/photo_grid_view.h"
#include "page/widget/photo/photo_strip.h"
#include "page/widget/photo/photo_thumbs.h"
#include "platform/held_keys.h"
#include "service/project_service.h"
#include "ui_app_fixture.h"
#include "ui_project_support.h"
#include "ui_screenshot.h"
#include "ui_viewer_steps.h"

#include <QTest>

namespace {
// Paints until every card on screen has its thumbnail.
bool thumbnailsIn(PhotoGridView *grid)
{
    return spinUntil(
        [grid] {
            const int before = grid->thumbs()->started();
            grid->viewport()->repaint();
            return grid->thumbs()->inFlight() == 0 && grid->thumbs()->started() == before;
        },
        15000);
}
} // namespace

class TestPhotoPanesDevserver : public QObject
{
    Q_OBJECT

private slots:
    void panesAndGallery()
    {
        AppFixture f;
        DevServerProcess dev;
        QVERIFY(f.startOnDevServer(dev));

        // A finished project: drafts, picks with tags and finals.
        std::optional<Project> done;
        for (const Project &p : await(ProjectService::search(QString(), 0, 0))) {
            if (p.status >= 5 && p.draftPhotoCount > 0 && p.finalPhotoCount > 0) {
                done = p;
                break;
            }
        }
        QVERIFY(done);
        f.nav().push(new ProjectPage(*done));
        auto *page = qobject_cast<ProjectPage *>(f.nav().currentPage());
        QVERIFY(page);

        auto *drafts = qobject_cast<WaitSelectPane *>(page->paneAt(ProjectDetailController::Drafts));
        QVERIFY(drafts);
        QVERIFY(spinUntil([drafts] { return !drafts->controller()->photoList().isEmpty(); }));
        WaitSelectController *c = drafts->controller();
        c->select(1);
        HeldKeys::instance().press(HeldKeys::Key::LeftCtrl);
        c->tapCard(4);
        HeldKeys::instance().releaseAll();
        c->selectMulti(4);
        QVERIFY(thumbnailsIn(drafts->grid()));
        saveScreenshot(f.window.get(), QStringLiteral("drafts"));

        // The gallery from the drafts: the photo, the strip and the file panel.
        auto *gallery = PhotoGalleryPage::open(drafts, done->id, c->photoList(), 1, PhotoGalleryPage::Kind::Drafts);
        QVERIFY(gallery);
        gallery->toggleInfo();
        QVERIFY(spinUntil([gallery] { return gallery->zoomView()->hasImage(); }, 15000));
        QVERIFY(spinUntil(
            [gallery] {
                PhotoStrip *strip = gallery->strip();
                const int before = strip->thumbs()->started();
                strip->repaint();
                return strip->thumbs()->inFlight() == 0 && strip->thumbs()->started() == before;
            },
            15000));
        AppFixture::settle();
        saveScreenshot(f.window.get(), QStringLiteral("gallery"));
        // The next photo was decoded ahead at the size shown: the arrow key shows it at once.
        HeldKeys::instance().install();
        QVERIFY(gallery->controller()->hasNext());
        QVERIFY(stepShowsReadyPicture(gallery->pictures(), gallery->zoomView(),
                                      [gallery] { QTest::keyClick(gallery, Qt::Key_Right); }));
        QVERIFY(stepShowsReadyPicture(gallery->pictures(), gallery->zoomView(),
                                      [gallery] { QTest::keyClick(gallery, Qt::Key_Left); }));
        QPointer<PhotoGalleryPage> shown(gallery);
        QVERIFY(f.nav().popRouteOf(gallery));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!shown);

        page->controller()->changeIndex(ProjectDetailController::Picks);
        auto *picks = qobject_cast<SelectedPane *>(page->paneAt(ProjectDetailController::Picks));
        QVERIFY(picks);
        QVERIFY(spinUntil([picks] { return !picks->controller()->photoList().isEmpty(); }));
        picks->controller()->select(0);
        QVERIFY(thumbnailsIn(picks->grid()));
        saveScreenshot(f.window.get(), QStringLiteral("picks"));

        page->controller()->changeIndex(ProjectDetailController::Finals);
        auto *finals = qobject_cast<FinalPane *>(page->paneAt(ProjectDetailController::Finals));
        QVERIFY(finals);
        QVERIFY(spinUntil([finals] { return !finals->paneController()->photoList().isEmpty(); }));
        QVERIFY(thumbnailsIn(finals->grid()));
        saveScreenshot(f.window.get(), QStringLiteral("finals"));

        // Closed with nothing left behind.
        QPointer<ProjectPage> open(page);
        QPointer<WaitSelectController> draftsController(c);
        QVERIFY(f.nav().pop());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!draftsController);
        QVERIFY(!open);
        QVERIFY(waitForQuiet());
    }
};

QTEST_MAIN(TestPhotoPanesDevserver)
#include "tst_photo_panes_devserver.moc"
