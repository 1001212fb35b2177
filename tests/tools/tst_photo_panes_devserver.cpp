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
#include "page/widget/custom/photo_thumbs.h"
#include "page/widget/custom/viewer_strip.h"
#include "page/widget/custom/zoom_image_view.h"
#include "page/widget/photo/photo_gallery_page.h"
#include "page/widget/photo/photo_grid_view.h"
#include "platform/held_keys.h"
#include "service/base_service.h"
#include "service/photo_draft_service.h"
#include "service/project_service.h"
#include "ui_app_fixture.h"
#include "ui_project_support.h"
#include "ui_screenshot.h"
#include "ui_viewer_steps.h"
#include "utils/common_util.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

#include <cstdlib>

namespace {
// Paints until every card on screen has its thumbnail.
bool thumbnailsIn(PhotoGridView *grid)
{
    // Painting is what starts the loads, so an idle loader proves nothing before the first paint.
    // The wait ends on a paint that starts nothing new with nothing under way: a first paint that
    // takes started() from 0 to 12 fails, a later one that leaves it at 12 with all loads done
    // passes.
    return spinUntil(
        [grid] {
            const int before = grid->thumbs()->started();
            grid->viewport()->repaint();
            return grid->thumbs()->inFlight() == 0 && grid->thumbs()->started() == before;
        },
        kWaitLimitMs);
}
} // namespace

// Each function builds its own application and service, so drafts made in one are not there in the
// other.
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
        const std::optional<Project> done = firstProject(
            [](const Project &p) { return p.status >= 5 && p.draftPhotoCount > 0 && p.finalPhotoCount > 0; });
        QVERIFY(done);
        // The navigator takes over the page; the checks at the end of this function show that a
        // pop deletes it.
        f.nav().push(new ProjectPage(*done));
        auto *page = qobject_cast<ProjectPage *>(f.nav().currentPage());
        QVERIFY(page);

        auto *drafts = qobject_cast<WaitSelectPane *>(page->paneAt(ProjectDetailController::Drafts));
        QVERIFY(drafts);
        QVERIFY(spinUntil([drafts] { return !drafts->controller()->photoList().isEmpty(); }));
        WaitSelectController *c = drafts->controller();
        c->select(1);
        // Sets the key on the shared instance without any key event, so that the tap on card 4
        // counts as one with Ctrl held.
        HeldKeys::instance().press(HeldKeys::Key::LeftCtrl);
        c->tapCard(4);
        // The instance is shared by the whole process: a key left held would change every later
        // tap.
        HeldKeys::instance().releaseAll();
        c->selectMulti(4);
        QVERIFY(thumbnailsIn(drafts->grid()));
        saveScreenshot(f.window.get(), QStringLiteral("drafts"));

        // The gallery from the drafts: the photo, the strip and the file panel.
        auto *gallery = PhotoGalleryPage::open(drafts, done->id, c->photoList(), 1, PhotoGalleryPage::Kind::Drafts);
        QVERIFY(gallery);
        gallery->toggleInfo();
        QVERIFY(spinUntil([gallery] { return gallery->zoomView()->hasImage(); }, kWaitLimitMs));
        // The same wait as thumbnailsIn(), for the strip: a repaint has to start no new load while
        // none is under way.
        QVERIFY(spinUntil(
            [gallery] {
                ViewerStrip *strip = gallery->strip();
                const int before = strip->thumbs()->started();
                strip->repaint();
                return strip->thumbs()->inFlight() == 0 && strip->thumbs()->started() == before;
            },
            kWaitLimitMs));
        AppFixture::settle();
        saveScreenshot(f.window.get(), QStringLiteral("gallery"));
        // The next photo was decoded ahead at the size shown: the arrow key shows it at once.
        HeldKeys::instance().install();
        // Without a next photo the right arrow would have nowhere to go, and the step below would
        // fail for the wrong reason.
        QVERIFY(gallery->controller()->hasNext());
        QVERIFY(stepShowsReadyPicture(gallery->pictures(), gallery->zoomView(),
                                      [gallery] { QTest::keyClick(gallery, Qt::Key_Right); }));
        // Back to the photo shown first, so the step is checked in both directions.
        QVERIFY(stepShowsReadyPicture(gallery->pictures(), gallery->zoomView(),
                                      [gallery] { QTest::keyClick(gallery, Qt::Key_Left); }));
        // Turns null when the gallery is deleted; the raw pointer would not tell.
        QPointer<PhotoGalleryPage> shown(gallery);
        QVERIFY(f.nav().popRouteOf(gallery));
        // Objects given to deleteLater() go only when their event is delivered, and the test
        // function has not returned to the event loop. Without this call the pointer would still
        // be set.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!shown);

        // The pane has to be the visible one: repaint() does nothing on a hidden widget, so
        // thumbnailsIn() would see no loads and succeed at once.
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
        // The list comes first, since a grid without cards starts no loads and would count as
        // complete.
        QVERIFY(spinUntil([finals] { return !finals->paneController()->photoList().isEmpty(); }));
        QVERIFY(thumbnailsIn(finals->grid()));
        saveScreenshot(f.window.get(), QStringLiteral("finals"));

        // Closed with nothing left behind.
        QPointer<ProjectPage> open(page);
        // Watched apart from the page, so a controller that outlives its page is noticed.
        QPointer<WaitSelectController> draftsController(c);
        QVERIFY(f.nav().pop());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!draftsController);
        QVERIFY(!open);
        QVERIFY(waitForQuiet());
    }

    // The drafts the load benchmarks ask for are photo-like: thumbnails at a
    // camera picture's proportions, with the grain and detail of a photo (many
    // times the bytes of the smooth placeholders), the same picture every time.
    void benchmarkDraftsArePhotoLike()
    {
        AppFixture f;
        DevServerProcess dev;
        QVERIFY(f.startOnDevServer(dev));
        const QList<Project> projects = await(ProjectService::search(QString(), 0, 0));
        QVERIFY(!projects.isEmpty());
        const qint64 pid = projects.first().id;
        const QJsonObject made = await(BaseService::postData(
            QStringLiteral("/dev/drafts"), {{QStringLiteral("pid"), pid}, {QStringLiteral("count"), 6}}));
        QCOMPARE(made.value(QStringLiteral("data")).toInt(), 6);
        const QList<PhotoDraft> drafts = await(PhotoDraftService::getList(pid, 0));
        // Exactly the six just made: the picks by index below rely on no other draft being in the
        // list.
        QCOMPARE(drafts.size(), 6);

        QNetworkAccessManager network;
        // Asks for the picture scaled to a width of 1000. A failed request is not reported here;
        // its bytes do not decode, and the size checks below then fail on a null image.
        const auto fetch = [&network](const QString &url) {
            QNetworkReply *reply = network.get(QNetworkRequest(QUrl(CommonUtil::scaleImage(url, 1000))));
            await(qCoro(reply).waitForFinished());
            // Only marks the reply for deletion, which waits for the event loop, so reading from
            // it on the next line still works.
            reply->deleteLater();
            return reply->readAll();
        };
        // How much neighbouring pixels differ, on average: detail and grain.
        const auto roughness = [](const QImage &image) {
            // One byte per pixel, so x indexes a line directly. Lines are fetched one by one
            // because their ends may be padded.
            const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
            qint64 sum = 0;
            for (int y = 0; y < gray.height(); ++y) {
                const uchar *line = gray.constScanLine(y);
                for (int x = 1; x < gray.width(); ++x)
                    sum += std::abs(int(line[x]) - int(line[x - 1]));
            }
            // Each line has one pair fewer than pixels: a line of 10, 20, 10 sums to 20 over 2
            // pairs, giving 10. An image one pixel wide would divide by zero, so callers check the
            // size first. The cast keeps the product out of int range trouble.
            return double(sum) / (qint64(gray.width() - 1) * gray.height());
        };

        // Every third draft is upright (4000 x 6000), the others lie (6000 x 4000).
        const QByteArray upright = fetch(drafts.at(0).url);
        const QByteArray lying = fetch(drafts.at(1).url);
        // 4000 x 6000 brought to a width of 1000 is 1500 high; 6000 x 4000 gives 666.7, rounded to
        // 667.
        QCOMPARE(QImage::fromData(upright).size(), QSize(1000, 1500));
        const QImage photo = QImage::fromData(lying);
        QCOMPARE(photo.size(), QSize(1000, 667));
        // The manager has no cache set, so the service is asked again and has to produce the same
        // bytes.
        QCOMPARE(fetch(drafts.at(1).url), lying);

        // A placeholder of the same proportions, so both pictures have equally many pixels and
        // their byte counts can be compared.
        const QByteArray smooth = fetch(dev.origin() + QStringLiteral("/img/photo/draft/x-6000x4000-.jpg"));
        const QImage placeholder = QImage::fromData(smooth);
        QCOMPARE(placeholder.size(), QSize(1000, 667));
        QVERIFY2(lying.size() > 4 * smooth.size(),
                 qPrintable(QStringLiteral("%1 vs %2 bytes").arg(lying.size()).arg(smooth.size())));
        // The byte count alone could also grow through the compression setting, so the decoded
        // pixels are compared as well.
        QVERIFY2(roughness(photo) > 4 * roughness(placeholder),
                 qPrintable(QStringLiteral("%1 vs %2").arg(roughness(photo)).arg(roughness(placeholder))));
    }
};

// Widgets are painted here, so this needs the full QApplication that QTEST_MAIN sets up.
QTEST_MAIN(TestPhotoPanesDevserver)
#include "tst_photo_panes_devserver.moc"
