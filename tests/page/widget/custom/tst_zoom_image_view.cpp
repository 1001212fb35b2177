// The pan-and-zoom picture view of the control kit, on a fake clock.

#include "fake_clock.h"
#include "global_pool_held.h"
#include "page/widget/custom/zoom_image_view.h"
#include "pool_threads.h"
#include "test_env.h"

#include <QPainter>
#include <QTest>
#include <QWheelEvent>

#include <chrono>

using namespace std::chrono_literals;

namespace {

QImage picture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    return image;
}

void wheel(QWidget *w, QPointF at, int delta)
{
    QWheelEvent event(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &event);
}

bool near(QPointF a, QPointF b)
{
    return (a - b).manhattanLength() < 0.01;
}

} // namespace

class TestZoomImageView : public QObject
{
    Q_OBJECT

    FakeClock clock;
    std::unique_ptr<ZoomImageView> view;

private slots:
    void init()
    {
        clock.install();
        view = std::make_unique<ZoomImageView>();
        view->resize(400, 300);
        view->setImage(picture(QSize(200, 100)));
    }
    void cleanup()
    {
        view.reset();
        Clock::setInstance(nullptr);
    }

    void fits_data()
    {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<int>("fit");
        QTest::addColumn<QRectF>("rect");
        QTest::newRow("small picture, contain: enlarged")
            << QSize(200, 100) << int(ZoomImageView::Fit::Contain) << QRectF(0, 50, 400, 200);
        QTest::newRow("small picture, no upscale: own size")
            << QSize(200, 100) << int(ZoomImageView::Fit::ContainNoUpscale) << QRectF(100, 100, 200, 100);
        QTest::newRow("large picture, no upscale: fitted")
            << QSize(800, 300) << int(ZoomImageView::Fit::ContainNoUpscale) << QRectF(0, 75, 400, 150);
        QTest::newRow("tall picture: fitted to the height")
            << QSize(300, 600) << int(ZoomImageView::Fit::Contain) << QRectF(125, 0, 150, 300);
    }
    void fits()
    {
        QFETCH(QSize, image);
        QFETCH(int, fit);
        QFETCH(QRectF, rect);
        view->setFit(ZoomImageView::Fit(fit));
        view->setImage(picture(image));
        QCOMPARE(view->imageRect(), rect);
        // A decode smaller than what it stands for is laid out at the natural size.
        view->setImage(picture(image / 2), image);
        QCOMPARE(view->imageRect(), rect);
        QCOMPARE(ZoomImageView::fitRect(view->size(), image, ZoomImageView::Fit(fit)), rect);
    }

    // A copy fitted off the UI loop is what shows at no zoom while it has the
    // box's size; zoomed, or for another box, the whole picture shows.
    void fittedCopyShowsAtNoZoomOnly()
    {
        QImage whole(800, 400, QImage::Format_RGB32);
        whole.fill(Qt::darkGreen);
        view->setImage(whole);
        const QSize box = (view->imageRect().size() * view->devicePixelRatioF()).toSize();
        QImage fitted(box, QImage::Format_RGB32);
        fitted.fill(Qt::red);
        view->setFittedImage(fitted);
        const QPoint centre = view->rect().center();
        QCOMPARE(view->grab().toImage().pixelColor(centre), QColor(Qt::red));
        view->zoomIn();
        clock.advance(1s);
        QCOMPARE(view->grab().toImage().pixelColor(centre), QColor(Qt::darkGreen));
        view->fit();
        clock.advance(1s);
        QCOMPARE(view->grab().toImage().pixelColor(centre), QColor(Qt::red));
        // For another box the picture is drawn scaled while a copy for that
        // box is smoothed on the imaging pool, not in the paint: with every
        // worker of the pool held across the paint, the paint ends and no
        // copy is made; once they are let go, the copy comes.
        {
            GlobalPoolHeld held(&imagingPool());
            view->resize(200, 300);
            QCOMPARE(view->grab().toImage().pixelColor(view->rect().center()), QColor(Qt::darkGreen));
            QCoreApplication::processEvents();
            QVERIFY(!view->isFittedToBox());
        }
        QVERIFY(spinUntil([this] { return view->isFittedToBox(); }));
        QCOMPARE(view->grab().toImage().pixelColor(view->rect().center()), QColor(Qt::darkGreen));
    }

    // A picture decoded at its box's size (give or take the pixel the
    // decoder rounds) is drawn as it is, on whole pixels.
    void pictureOfTheBoxSizeIsDrawnAsItIs()
    {
        view->setFit(ZoomImageView::Fit::ContainNoUpscale);
        QImage shown(400, 151, QImage::Format_RGB32); // stands for 800 x 300 in a 400 x 300 view: box 400 x 150
        shown.fill(Qt::blue);
        shown.setPixelColor(0, 0, Qt::red);
        view->setImage(shown, QSize(800, 300));
        QVERIFY(view->isFittedToBox());
        const QImage painted = view->grab().toImage();
        QCOMPARE(painted.pixelColor(0, 75), QColor(Qt::red)); // the corner pixel, unsmoothed, at the box's corner
        QCOMPARE(painted.pixelColor(200, 150), QColor(Qt::blue));
    }

    void wheelZoomsAboutThePointerWithinItsRange()
    {
        const QPointF at(100, 80);
        const QPointF under = view->mapToContent(at);
        wheel(view.get(), at, 120);
        QCOMPARE(view->zoom(), ZoomImageView::kDefaultZoomStep);
        QVERIFY(near(view->mapFromContent(under), at));
        for (int i = 0; i < 40; ++i)
            wheel(view.get(), at, -120);
        QCOMPARE(view->zoom(), ZoomImageView::kDefaultMinZoom);
        for (int i = 0; i < 80; ++i)
            wheel(view.get(), at, 120);
        QCOMPARE(view->zoom(), ZoomImageView::kDefaultMaxZoom);
    }

    void dragPansButKeepsThePictureInView()
    {
        QTest::mousePress(view.get(), Qt::LeftButton, {}, QPoint(200, 150));
        QTest::mouseMove(view.get(), QPoint(250, 170));
        QTest::mouseRelease(view.get(), Qt::LeftButton, {}, QPoint(250, 170));
        QCOMPARE(view->viewTransform(), QTransform::fromTranslate(50, 20));
        QTest::mousePress(view.get(), Qt::LeftButton, {}, QPoint(390, 150));
        QTest::mouseMove(view.get(), QPoint(0, 150));
        QTest::mouseMove(view.get(), QPoint(-3000, 150));
        QTest::mouseRelease(view.get(), Qt::LeftButton, {}, QPoint(-3000, 150));
        const QRectF shown = view->viewTransform().mapRect(view->imageRect());
        QCOMPARE(shown.right(), qreal(ZoomImageView::kKeepVisible));
    }

    // A double click zooms to 3 about the clicked point over 300 ms, and back.
    void doubleClickZoomsAboutThePointAndBack()
    {
        const QPoint at(120, 90);
        QTest::mouseDClick(view.get(), Qt::LeftButton, {}, at);
        QVERIFY(view->isAnimating());
        clock.advance(150ms);
        QVERIFY(view->zoom() > 1 && view->zoom() < 3);
        clock.advance(200ms);
        QVERIFY(!view->isAnimating());
        QCOMPARE(view->viewTransform(), QTransform(3, 0, 0, 3, -2 * at.x(), -2 * at.y()));
        QVERIFY(near(view->mapFromContent(at), at));
        QTest::mouseDClick(view.get(), Qt::LeftButton, {}, QPoint(300, 200));
        clock.advance(300ms);
        QVERIFY(view->viewTransform().isIdentity());
    }

    void buttonsStepAndFit()
    {
        view->zoomIn();
        clock.advance(300ms);
        QCOMPARE(view->zoom(), ZoomImageView::kDefaultZoomStep);
        QVERIFY(near(view->mapFromContent(QPointF(200, 150)), QPointF(200, 150))); // about the centre
        view->zoomOut();
        view->zoomOut();
        clock.advance(300ms);
        QCOMPARE(view->zoom(), 1 / ZoomImageView::kDefaultZoomStep);
        view->fit();
        clock.advance(300ms);
        QVERIFY(!view->isZoomed());
        view->setAnimationDuration(0);
        view->zoomIn();
        QCOMPARE(view->zoom(), ZoomImageView::kDefaultZoomStep); // at once
    }

    // The overlay is painted in content coordinates: it zooms with the picture.
    void overlayFollowsTheZoom()
    {
        QRectF given;
        view->setOverlayPainter([&given](QPainter &p, const QRectF &imageRect) {
            given = imageRect;
            p.fillRect(QRectF(imageRect.topLeft(), QSizeF(10, 10)), Qt::red);
        });
        view->setViewTransform(QTransform(2, 0, 0, 2, 20, -60));
        const QImage moved = view->grab().toImage();
        QCOMPARE(QColor(moved.pixel(25, 45)), QColor(Qt::red));
        QCOMPARE(QColor(moved.pixel(45, 45)), QColor(Qt::darkGreen));
        QCOMPARE(given, QRectF(0, 50, 400, 200)); // laid out as at no zoom
    }
};

QTEST_MAIN(TestZoomImageView)
#include "tst_zoom_image_view.moc"
