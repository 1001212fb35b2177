// The picking galleries' arithmetic: zoom buttons, the double tap, the
// strip's offset, the keys, comparison and the position after an unpick.

#include "controller/pick/pick_gallery_rules.h"

#include <QTest>

using namespace PickGalleryRules;

// Checks plain functions that turn values into a scale, transform, offset, action or position, so
// the tests create no window. Qt Test runs a slot once for each row of the slot with the same name
// plus _data, and a column's name and type must match its QFETCH. The comparison and unpick
// functions work differently: they change the list and position passed to them, so those tests
// look at their own variables after the call.
class TestPickGalleryRules : public QObject
{
    Q_OBJECT

private slots:
    void zoomButtons_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<bool>("zoomIn");
        QTest::addColumn<qreal>("result");
        QTest::addColumn<bool>("inAfter");
        QTest::addColumn<bool>("outAfter");
        QTest::newRow("fit, in") << 1.0 << true << 2.0 << true << true;
        QTest::newRow("after a wheel zoom to 1.4") << 1.4 << true << 2.4 << true << true;
        // A press moves the scale by exactly 1 and does not clamp it: 4.5 becomes 5.5. The limit
        // only shows in inAfter, which is false because 5.5 is not below 5.
        QTest::newRow("4.5 in goes past 5") << 4.5 << true << 5.5 << false << true;
        QTest::newRow("1.5 out goes below 1") << 1.5 << false << 0.5 << true << false;
        QTest::newRow("2 out is fitted") << 2.0 << false << 1.0 << true << false;
    }
    void zoomButtons()
    {
        QFETCH(qreal, scale);
        QFETCH(bool, zoomIn);
        QFETCH(qreal, result);
        QFETCH(bool, inAfter);
        QFETCH(bool, outAfter);
        const QSizeF window(1280, 720);
        const ZoomStep step = zoomStep(scale, zoomIn, window);
        QCOMPARE(step.scale, result);
        // The step carries the scale twice, as a number and inside the transform, and the two must
        // agree. At scale 2 a fixed middle means a shift of 640 - 2 * 640 = -640 across and 360 -
        // 2 * 360 = -360 down.
        QCOMPARE(scaleOf(step.target), result);
        // A zoom about the window's middle: that point stays where it is.
        QCOMPARE(step.target.map(QPointF(640, 360)), QPointF(640, 360));
        QCOMPARE(canZoomIn(step.scale), inAfter);
        QCOMPARE(canZoomOut(step.scale), outAfter);
    }

    void zoomLimitsOfTheButtons()
    {
        QVERIFY(!canZoomOut(1.0));
        QVERIFY(canZoomOut(1.01));
        QVERIFY(!canZoomIn(5.0));
        QVERIFY(canZoomIn(4.99));
    }

    void doubleTap()
    {
        const QTransform zoomed = doubleTapTarget(QTransform(), QPointF(100, 50));
        QCOMPARE(scaleOf(zoomed), 3.0);
        QCOMPARE(zoomed.map(QPointF(100, 50)), QPointF(100, 50));
        // A tap on a zoomed photo goes back to the identity wherever it lands, so the second point
        // differs from the first on purpose.
        QVERIFY(doubleTapTarget(zoomed, QPointF(10, 10)).isIdentity());
    }

    void stripOffset_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<qreal>("offset");
        // The sums work out to -605 for index 0 and 160 for index 9, which is 765 over nine steps,
        // or 85 a step. The 640 is half the width of 1280 passed in.
        QTest::newRow("first") << 0 << -5.0 - 640 + 40;
        QTest::newRow("tenth") << 9 << 720.0 + 40 - 640 + 40;
    }
    void stripOffset()
    {
        QFETCH(int, index);
        QFETCH(qreal, offset);
        // The namespace must be spelled out, because this slot has the same name and would hide
        // the function.
        QCOMPARE(PickGalleryRules::stripOffset(index, 1280), offset);
    }

    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("comparing");
        QTest::addColumn<int>("action");
        QTest::newRow("escape closes") << int(Qt::Key_Escape) << 1 << false << int(KeyAction::Close);
        QTest::newRow("left") << int(Qt::Key_Left) << 1 << false << int(KeyAction::Previous);
        QTest::newRow("left at the first") << int(Qt::Key_Left) << 0 << false << int(KeyAction::None);
        QTest::newRow("right") << int(Qt::Key_Right) << 1 << false << int(KeyAction::Next);
        // The test passes a count of 3, so index 2 is the last photo and there is no wrapping
        // round to the first.
        QTest::newRow("right at the last") << int(Qt::Key_Right) << 2 << false << int(KeyAction::None);
        QTest::newRow("space selects") << int(Qt::Key_Space) << 0 << false << int(KeyAction::Select);
        QTest::newRow("enter opens the remark") << int(Qt::Key_Return) << 0 << false << int(KeyAction::Remark);
        QTest::newRow("keypad enter does nothing") << int(Qt::Key_Enter) << 0 << false << int(KeyAction::None);
        QTest::newRow("comparing: escape too") << int(Qt::Key_Escape) << 1 << true << int(KeyAction::None);
        QTest::newRow("comparing: space") << int(Qt::Key_Space) << 1 << true << int(KeyAction::None);
    }
    void keys()
    {
        QFETCH(int, key);
        QFETCH(int, current);
        QFETCH(bool, comparing);
        QFETCH(int, action);
        QCOMPARE(int(keyAction(key, current, 3, comparing)), action);
    }

    void compare()
    {
        const QStringList keys{"a", "b", "c", "d", "e", "f"};
        QStringList list;
        // Index 2 is "c", the photo on show while the list is still empty.
        int current = 2;
        // From single view: the shown photo first, then the ticked one.
        QVERIFY(!checkToCompare(list, "e", keys, current).refused);
        QCOMPARE(list, (QStringList{"c", "e"}));
        checkToCompare(list, "a", keys, current);
        checkToCompare(list, "b", keys, current);
        QCOMPARE(list.size(), 4);
        // A fifth is refused and nothing changes.
        QVERIFY(checkToCompare(list, "f", keys, current).refused);
        QCOMPARE(list, (QStringList{"c", "e", "a", "b"}));
        // Ticking a key already in the list takes it out. The others keep their order, and current
        // stays at 2 although "c" itself has left.
        checkToCompare(list, "a", keys, current);
        checkToCompare(list, "c", keys, current);
        QCOMPARE(list, (QStringList{"e", "b"}));
        QCOMPARE(current, 2);
        // Down to one: that photo is shown in single view.
        const CompareResult back = checkToCompare(list, "b", keys, current);
        // Taking out "b" leaves only "e". The list is emptied rather than kept at one entry, and
        // current moves to 4, the index of "e" in keys.
        QVERIFY(back.backToSingle);
        QVERIFY(list.isEmpty());
        QCOMPARE(current, 4);
    }

    void unpickPositions_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<QStringList>("compare");
        QTest::addColumn<QString>("unpicked");
        QTest::addColumn<int>("currentAfter");
        QTest::addColumn<QStringList>("compareAfter");
        // In these rows the position steps back by one and stops at 0: 2 gives 1, 1 gives 0, and 0
        // stays 0.
        QTest::newRow("third of three shows the second") << 2 << QStringList() << "c" << 1 << QStringList();
        QTest::newRow("first stays first") << 0 << QStringList() << "a" << 0 << QStringList();
        // Removing "a" would leave "b" alone, and a comparison needs two, so the expected list is
        // empty.
        QTest::newRow("one of two compared ends the comparison")
            << 1 << QStringList{"a", "b"} << "a" << 0 << QStringList();
        QTest::newRow("one of three compared") << 1 << QStringList{"a", "b", "c"} << "c" << 0 << QStringList{"a", "b"};
    }
    void unpickPositions()
    {
        QFETCH(int, current);
        QFETCH(QStringList, compare);
        QFETCH(QString, unpicked);
        QFETCH(int, currentAfter);
        QFETCH(QStringList, compareAfter);
        afterUnpick(compare, unpicked, current);
        QCOMPARE(current, currentAfter);
        QCOMPARE(compare, compareAfter);
    }
};

// The .moc include has to follow the class, since a Q_OBJECT class declared in a .cpp file needs
// its generated code in the same file.
QTEST_MAIN(TestPickGalleryRules)
#include "tst_pick_gallery_rules.moc"
