// The viewers' frame: the photo shown with its picture decoded ahead, the
// arrows as far as there is a neighbour, over the middle of the photo area.

#include "image_fixtures.h"
#include "page/widget/custom/icon_button.h"
#include "page/widget/custom/viewer_frame.h"
#include "page/widget/custom/zoom_image_view.h"
#include "test_env.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestViewerFrame : public QObject
{
    Q_OBJECT
private slots:
    void stepsThroughPhotosOnDisk()
    {
        QTemporaryDir dir;
        QStringList files;
        for (int i = 0; i < 3; ++i) {
            files << dir.filePath(QStringLiteral("p%1.jpg").arg(i));
            QVERIFY(ImageFixtures::writeFile(files.last(),
                                             ImageFixtures::jpeg(ImageFixtures::photoLike(QSize(300, 200), i))));
        }
        ViewerFrame::Look look;
        look.arrow = {48, 72};
        look.arrowMargin = 12;
        ViewerFrame frame(
            look,
            [&files](int i) {
                return ViewerPictures::Photo{files.value(i), true, QSize()};
            },
            [](QSize px) { return px * 2; },
            [&files](int i) {
                return ViewerStrip::Thumb{files.value(i), true};
            });
        QSignalSpy next(&frame, &ViewerFrame::nextClicked);
        frame.setCount(3);
        frame.showPhoto(0);
        frame.resize(800, 600);
        frame.show();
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
        QTemporaryDir dir;
        QStringList files;
        for (int i = 0; i < 8; ++i) {
            files << dir.filePath(QStringLiteral("p%1.jpg").arg(i));
            QVERIFY(ImageFixtures::writeFile(files.last(),
                                             ImageFixtures::jpeg(ImageFixtures::photoLike(QSize(300, 200), i))));
        }
        ViewerFrame frame(
            ViewerFrame::Look(),
            [&files](int i) {
                return ViewerPictures::Photo{files.value(i), true, QSize()};
            },
            [](QSize px) { return px * 2; },
            [&files](int i) {
                return ViewerStrip::Thumb{files.value(i), true};
            });
        frame.setCount(8);
        frame.showPhoto(0);
        frame.resize(800, 600);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        ZoomImageView *view = frame.zoomView();
        QVERIFY(spinUntil([&] { return view->hasImage() && frame.pictures()->lookahead()->inFlight() == 0; }));

        // Photo 7 is out of the reach of photo 0: nothing of it was decoded ahead.
        if (arrivesWhileHidden) {
            frame.showPhoto(7);
            view->hide();
            QVERIFY(spinUntil([&] { return frame.pictures()->lookahead()->inFlight() == 0; }));
        } else {
            view->hide();
            frame.showPhoto(7);
        }
        QVERIFY(!view->hasImage());
        view->show();
        QVERIFY(spinUntil([&] { return view->hasImage(); }));
        QVERIFY(!frame.pictures()->isWaiting());
    }
};

QTEST_MAIN(TestViewerFrame)
#include "tst_viewer_frame.moc"
