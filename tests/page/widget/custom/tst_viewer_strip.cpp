// The viewers' thumbnail strip: where a step or a tap scrolls it, on the
// program's clock, and which tile a press lands on.

#include "fake_clock.h"
#include "page/widget/custom/viewer_strip.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

namespace {

// 40 tiles of 55 px 10 apart behind 10 px of padding, at most 700 wide.
std::unique_ptr<ViewerStrip> strip(ViewerStrip::Easing easing = ViewerStrip::Easing::Linear)
{
    ViewerStrip::Look look;
    look.easing = easing;
    auto s = std::make_unique<ViewerStrip>(
        look, [](int i) { return ViewerStrip::Thumb{QStringLiteral("http://127.0.0.1:9/%1.jpg").arg(i)}; });
    s->setCount(40);
    return s;
}

} // namespace

class TestViewerStrip : public QObject
{
    Q_OBJECT
private slots:
    // Animated over 300 ms: halfway after 150 (linear, or eased out), there after 300.
    void scrollsToATile_data()
    {
        QTest::addColumn<int>("easing");
        QTest::addColumn<int>("halfway");
        QTest::newRow("linear") << int(ViewerStrip::Easing::Linear) << 325;
        QTest::newRow("eased out") << int(ViewerStrip::Easing::OutCubic) << 569;
    }
    void scrollsToATile()
    {
        QFETCH(int, easing);
        QFETCH(int, halfway);
        FakeClock clock;
        clock.install();
        auto s = strip(ViewerStrip::Easing(easing));
        QCOMPARE(s->width(), 700);
        s->show();
        s->scrollTo(10, ViewerStrip::Align::Start, true);
        QCOMPARE(s->offset(), 0);
        QCOMPARE(s->targetOffset(), 650);
        clock.advance(std::chrono::milliseconds(150));
        QVERIFY(std::abs(s->offset() - halfway) <= 20);
        clock.advance(std::chrono::milliseconds(160));
        QCOMPARE(s->offset(), 650);
        QVERIFY(!s->isScrolling());
        s->scrollTo(39); // past what the strip can scroll: as far as it goes
        QCOMPARE(s->offset(), 40 * 65 + 10 - 700);
    }

    // A step brings its tile just into view, and leaves a tile in view where it is.
    void keepsTheCurrentTileInView_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("offset");
        QTest::newRow("in view") << 0 << 9 << 0;
        QTest::newRow("past the right edge") << 0 << 20 << 10 + 20 * 65 + 55 - 700;
        QTest::newRow("past the left edge") << 1000 << 5 << 10 + 5 * 65;
    }
    void keepsTheCurrentTileInView()
    {
        QFETCH(int, from);
        QFETCH(int, index);
        QFETCH(int, offset);
        auto s = strip();
        s->scrollToOffset(from);
        s->scrollTo(index, ViewerStrip::Align::Visible);
        QCOMPARE(s->offset(), offset);
    }

    // A press tells the tile and where it fell; the gaps between tiles and the
    // panel's edge answer nothing. The wheel scrolls to the end, which is told.
    void pressesAndTheWheel()
    {
        auto s = strip();
        s->show();
        QVERIFY(QTest::qWaitForWindowExposed(s.get()));
        QSignalSpy tapped(s.get(), &ViewerStrip::tapped);
        QSignalSpy end(s.get(), &ViewerStrip::reachedEnd);
        const QPoint inTile2 = s->tileRect(2).topLeft() + QPoint(3, 4);
        QTest::mouseClick(s->viewport(), Qt::LeftButton, {}, inTile2);
        QTest::mouseClick(s->viewport(), Qt::LeftButton, {}, s->tileRect(2).topRight() + QPoint(5, 10));
        QTest::mouseClick(s->viewport(), Qt::LeftButton, {}, QPoint(s->tileRect(0).left() + 5, 2));
        QCOMPARE(tapped.size(), 1);
        QCOMPARE(tapped.first().at(0).toInt(), 2);
        QCOMPARE(tapped.first().at(1).toPoint(), inTile2);
        QWheelEvent wheel(QPointF(100, 30), s->mapToGlobal(QPointF(100, 30)), {}, QPoint(0, -5000), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(s->viewport(), &wheel);
        QCOMPARE(s->offset(), 40 * 65 + 10 - 700);
        QCOMPARE(end.size(), 1);
        QCOMPARE(s->indexAt(s->tileRect(39).center()), 39);
    }
};

QTEST_MAIN(TestViewerStrip)
#include "tst_viewer_strip.moc"
