// The queue and its tab in the signed-in home window: signing out with
// uploads under way and the task centre open stops everything, registers
// nothing under the ended session, and leaves nothing behind.

#include "controller/controller_registry.h"
#include "controller/home_controller.h"
#include "controller/upload/upload_controller.h"
#include "fake_cloud_store.h"
#include "image_fixtures.h"
#include "page/widget/upload/upload_dialog.h"
#include "page/widget/upload/upload_overlay.h"
#include "sample_json.h"
#include "ui_home_fixture.h"

#include <QTest>

// Signs out at a moment when the uploads are in three different states: of eight photos, four are
// held at the store, one is waiting for its registration and three are still queued. Both the
// store and the create call keep their answers back until told otherwise, so that moment is exact
// and not a matter of timing. Afterwards the late answer is released and the clock moved on, and
// the request counts must not have grown.
class TestUploadHome : public QObject
{
    Q_OBJECT

private slots:
    void signingOutWithUploadsUnderWay()
    {
        HomeFixture f;
        FakeCloudStore store;
        QVERIFY(store.start());
        store.install();
        store.setMode(FakeCloudStore::Mode::Hold);
        const QString create = QStringLiteral("/photo/draft/create");
        f.service.on("POST", create, FakeService::held(FakeService::ok(SampleJson::draft(12))));
        QVERIFY(f.start());
        f.advance(HomeController::kOverlayDelay);
        // Both QPointers turn null when their objects are deleted, which is how the test sees that
        // the sign-out really removed them.
        QPointer<UploadOverlay> overlay = f.app.window->findChild<UploadOverlay *>();
        QVERIFY(overlay);
        QPointer<UploadController> queue = ControllerRegistry::instance().find<UploadController>();
        QVERIFY(queue);

        QTemporaryDir dir;
        QList<UploadItemPtr> batch;
        for (int i = 0; i < 8; ++i) {
            const QString path = dir.filePath(QStringLiteral("h%1.jpg").arg(i));
            ImageFixtures::writeFile(path, ImageFixtures::jpeg(ImageFixtures::photoLike({320, 240}, i)));
            auto it = std::make_shared<UploadItem>();
            it->target = {7, QStringLiteral("样片")};
            it->name = QFileInfo(path).fileName();
            it->file = path;
            it->fileSize = QFileInfo(path).size();
            it->quality = 75;
            batch << it;
        }
        queue->addList(batch);
        QVERIFY(overlay->isAnimating());
        f.advance(UploadController::kStartDelay);
        // Five of the eight are under way at once; the other three must never reach the store.
        QVERIFY(store.waitForUploads(5));
        QVERIFY(store.releaseOne()); // one goes on to its registration
        QVERIFY(f.service.waitForRequests(create, 1));
        QTest::mouseClick(overlay, Qt::LeftButton, {}, overlay->tabRect().center());
        QVERIFY(spinUntil([&] { return f.app.window->findChild<UploadDialog *>() != nullptr; }));

        f.home()->logout();
        AppFixture::settle();
        QVERIFY(spinUntil([&] { return !queue && !overlay; }));
        QVERIFY(spinUntil([&] { return !store.heldConnected(); }));
        // The plain answer is set before the held one is released, so a further registration would
        // be answered at once and show up in the count.
        f.service.on("POST", create, FakeService::ok(SampleJson::draft(12)));
        f.service.release(create);
        f.settle();
        // Moves past the time of a token refresh, to give any timer left behind the chance to
        // fire.
        f.advance(UploadController::kTokenRefresh);
        f.settle();
        QCOMPARE(f.service.count(create), 1);
        QCOMPARE(store.uploadCount(), 5);
        QVERIFY(!f.app.window->findChild<QWidget *>(QStringLiteral("uploadFlyingBadge")));
    }
};

QTEST_MAIN(TestUploadHome)
#include "tst_upload_home.moc"
