// The viewers' frame: the photo shown with its picture decoded ahead, the
// arrows as far as there is a neighbour, over the middle of the photo area.

#include "fake_service.h"
#include "image_fixtures.h"
#include "page/widget/custom/icon_button.h"
#include "page/widget/custom/viewer_frame.h"
#include "page/widget/custom/zoom_image_view.h"
#include "test_env.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// `n` photos and a frame over them, shown at 800 x 600 at photo 0: files on
// disk, or with `heldPhoto` pictures from a host that holds that photo's
// answer back until released.
struct Photos
{
    QTemporaryDir dir;
    QStringList sources;
    FakeService cdn;
    std::unique_ptr<ViewerFrame> frame;

    explicit Photos(int n, const ViewerFrame::Look &look = {}, int heldPhoto = -1)
    {
        const bool web = heldPhoto >= 0 && cdn.start();
        for (int i = 0; i < n; ++i) {
            const QByteArray jpeg = ImageFixtures::jpeg(ImageFixtures::photoLike(QSize(300, 200), i));
            const QString name = QStringLiteral("/p%1.jpg").arg(i);
            if (web) {
                FakeService::Reply picture = FakeService::status(200, jpeg);
                picture.contentType = "image/jpeg";
                cdn.on("GET", name, i == heldPhoto ? FakeService::held(picture) : picture);
                sources << cdn.origin() + name;
            } else {
                sources << dir.path() + name;
                ImageFixtures::writeFile(sources.last(), jpeg);
            }
        }
        frame = std::make_unique<ViewerFrame>(
            look,
            [this, web](int i) {
                return ViewerPictures::Photo{sources.value(i), !web, QSize()};
            },
            [](QSize px) { return px * 2; },
            [this, web](int i) {
                return ViewerStrip::Thumb{sources.value(i), !web};
            });
        frame->setCount(n);
        frame->showPhoto(0);
        frame->resize(800, 600);
        frame->show();
    }
};

} // namespace

class TestViewerFrame : public QObject
{
    Q_OBJECT
    QTemporaryDir cache; // the pictures' disk cache of this run only

private slots:
    void initTestCase() { qputenv("XDG_CACHE_HOME", cache.path().toUtf8()); }

    void stepsThroughPhotosOnDisk()
    {
        ViewerFrame::Look look;
        look.arrow = {48, 72};
        look.arrowMargin = 12;
        Photos photos(3, look);
        ViewerFrame &frame = *photos.frame;
        QSignalSpy next(&frame, &ViewerFrame::nextClicked);
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QVERIFY(spinUntil([&] { return frame.zoomView()->hasImage(); }));
        QVERIFY(!frame.previousButton()->isVisible());
        QVERIFY(frame.nextButton()->isVisible());
        // Over the middle of the photo area, 12 from its sides.
        const QRect area = frame.zoomView()->rect();
        QCOMPARE(frame.nextButton()->geometry().right(), area.right() - 12);
        QCOMPARE(frame.nextButton()->geometry().center().y(), area.center().y());
        QTest::mouseClick(frame.nextButton(), Qt::LeftButton);
        QCOMPARE(next.size(), 1);

        // The neighbour was decoded ahead: the step shows it at once.
        QVERIFY(spinUntil([&] { return frame.pictures()->lookahead()->inFlight() == 0; }));
        frame.showPhoto(2);
        QVERIFY(!frame.pictures()->isWaiting());
        QVERIFY(frame.zoomView()->hasImage());
        QCOMPARE(frame.strip()->current(), 2);
        QVERIFY(frame.previousButton()->isVisible());
        QVERIFY(!frame.nextButton()->isVisible());
        frame.setArrowsAllowed(false);
        QVERIFY(!frame.previousButton()->isVisible());
    }

    // A viewer hides the photo under a comparison or while its list loads and
    // shows another photo meanwhile: shown again at the same size, the photo
    // it shows then comes, whether it was stepped to while hidden (asked for
    // at no size) or its picture came while hidden (let go of).
    void photoChosenWhileHiddenComesWhenShownAgain_data()
    {
        QTest::addColumn<bool>("arrivesWhileHidden");
        QTest::newRow("stepped to while hidden") << false;
        QTest::newRow("came while hidden") << true;
    }
    void photoChosenWhileHiddenComesWhenShownAgain()
    {
        QFETCH(bool, arrivesWhileHidden);
        Photos photos(8, {}, 7);
        ViewerFrame &frame = *photos.frame;
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        ZoomImageView *view = frame.zoomView();
        PictureLookahead *lookahead = frame.pictures()->lookahead();
        QVERIFY(spinUntil([&] { return view->hasImage() && lookahead->inFlight() == 0; }));

        // Photo 7 is out of the reach of photo 0: nothing of it was decoded
        // ahead, and its host answers only when told.
        if (arrivesWhileHidden) {
            frame.showPhoto(7);
            QVERIFY(photos.cdn.waitForRequests(QStringLiteral("/p7.jpg"), 1));
            view->hide();
            QVERIFY(spinUntil([&] {
                photos.cdn.release(); // its picture at the size shown and in detail
                return lookahead->inFlight() == 0;
            }));
        } else {
            view->hide();
            frame.showPhoto(7);
        }
        QVERIFY(!view->hasImage());
        view->show();
        QVERIFY(spinUntil([&] {
            photos.cdn.release();
            return view->hasImage();
        }));
        QVERIFY(!frame.pictures()->isWaiting());
    }
};

QTEST_MAIN(TestViewerFrame)
#include "tst_viewer_frame.moc"
