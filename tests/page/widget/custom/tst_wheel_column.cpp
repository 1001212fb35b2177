/*
 * Sends hand-made wheel, drag, click and key events to a WheelColumn of ten items and checks which
 * index ends up selected and how often selectedChanged is emitted. One data-driven test covers the
 * inputs: a row gives the start, the kind of input and a signed amount, and the test turns these
 * into events aimed from the centre of the selected row. A second test checks the cases that must
 * stay silent. The spies are made after the first setItems, so the initial selection is not
 * counted.
 */
#include "page/widget/custom/wheel_column.h"

#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

namespace {

QStringList items(int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QString::number(i);
    return out;
}

void sendMouse(WheelColumn &c, QEvent::Type type, QPoint pos)
{
    // Qt's buttons() gives the state after the event, so a release holds nothing, while a press
    // and a move report the left button down.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, pos, c.mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                  Qt::NoModifier);
    // sendEvent delivers before it returns, so the event can live on the stack and the caller can
    // check the column right away.
    QCoreApplication::sendEvent(&c, &e);
}

} // namespace

class TestWheelColumn : public QObject
{
    Q_OBJECT
private slots:
    // Each input moves the selection by whole rows and reports it once.
    void input_data()
    {
        QTest::addColumn<bool>("looping");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("input");
        // Notches, rows or key direction; a positive amount goes to higher indexes.
        QTest::addColumn<int>("amount");
        QTest::addColumn<int>("selected");
        QTest::newRow("wheel towards the user") << false << 3 << "wheel" << 2 << 5;
        QTest::newRow("wheel away") << false << 3 << "wheel" << -2 << 1;
        QTest::newRow("wheel stops at the end") << false << 8 << "wheel" << 4 << 9;
        QTest::newRow("wheel stops at the start") << false << 1 << "wheel" << -3 << 0;
        // 8 + 4 = 12, which wraps to 2 among ten items; the same input without looping stops at 9.
        QTest::newRow("looping wheel goes round") << true << 8 << "wheel" << 4 << 2;
        QTest::newRow("looping wheel back round") << true << 1 << "wheel" << -3 << 8;
        // One amount is sent as two events of 60, half of Qt's 120 per notch, so the column has to
        // carry the first half over.
        QTest::newRow("half notches add up") << false << 3 << "half" << 1 << 4;
        QTest::newRow("drag up two rows") << false << 3 << "drag" << 2 << 5;
        QTest::newRow("drag down one row") << false << 3 << "drag" << -1 << 2;
        QTest::newRow("drag past the end") << false << 8 << "drag" << 4 << 9;
        QTest::newRow("looping drag goes round") << true << 9 << "drag" << 2 << 1;
        QTest::newRow("click below") << false << 3 << "click" << 2 << 5;
        QTest::newRow("click above") << false << 3 << "click" << -3 << 0;
        QTest::newRow("click past the end does nothing") << false << 9 << "click" << 1 << 9;
        QTest::newRow("looping click past the end") << true << 9 << "click" << 1 << 0;
        // The keys go round even with looping off, unlike the wheel and the drag.
        QTest::newRow("Down wraps to the first") << false << 9 << "key" << 1 << 0;
        QTest::newRow("Up wraps to the last") << false << 0 << "key" << -1 << 9;
    }
    void input()
    {
        QFETCH(bool, looping);
        QFETCH(int, start);
        QFETCH(QString, input);
        QFETCH(int, amount);
        QFETCH(int, selected);
        WheelColumn c;
        c.resize(100, 360);
        c.setLooping(looping);
        c.setItems(items(10), start);
        c.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        QSignalSpy spy(&c, &WheelColumn::selectedChanged);

        const QPoint mid = c.rowCentre(0);
        if (input == u"wheel" || input == u"half") {
            const int delta = input == u"half" ? 60 : 120;
            const int times = input == u"half" ? 2 * std::abs(amount) : std::abs(amount);
            for (int i = 0; i < times; ++i) {
                // A negative angle delta is the wheel turned towards the user, which raises the
                // index.
                QWheelEvent e(mid, c.mapToGlobal(mid), QPoint(), QPoint(0, amount > 0 ? -delta : delta), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
                QCoreApplication::sendEvent(&c, &e);
            }
        } else if (input == u"drag") {
            sendMouse(c, QEvent::MouseButtonPress, mid);
            // The content follows the pointer: an amount of 2 drags two row heights up, so 3
            // becomes 5.
            const QPoint to = mid - QPoint(0, amount * WheelColumn::kItemHeight);
            for (int i = 1; i <= 4; ++i)
                sendMouse(c, QEvent::MouseMove, mid + (to - mid) * i / 4);
            QCOMPARE(spy.count(), 0); // reported once, when let go
            sendMouse(c, QEvent::MouseButtonRelease, to);
        } else if (input == u"click") {
            QTest::mouseClick(&c, Qt::LeftButton, Qt::NoModifier, c.rowCentre(amount));
        } else {
            QTest::keyClick(&c, amount > 0 ? Qt::Key_Down : Qt::Key_Up);
        }
        QCOMPARE(c.selectedIndex(), selected);
        // A drag, a click and a key make one choice; a wheel one per notch.
        if (input == u"wheel" || input == u"half")
            QCOMPARE(spy.isEmpty(), selected == start);
        else
            QCOMPARE(spy.count(), selected == start ? 0 : 1);
        // A wheel may report several times, so the last report must carry the final index.
        if (!spy.isEmpty())
            QCOMPARE(spy.last().at(0).toInt(), selected);
    }

    void markedItemIsNotClickable()
    {
        WheelColumn c;
        c.resize(100, 360);
        c.setMarkSelected(true);
        c.setItems(items(10), 4);
        QSignalSpy spy(&c, &WheelColumn::selectedChanged);
        // Row 0 is the selected row itself, item 4 here.
        QTest::mouseClick(&c, Qt::LeftButton, Qt::NoModifier, c.rowCentre(0));
        QCOMPARE(spy.count(), 0);
        // The pop-up's own moves report nothing either.
        c.jumpTo(7);
        // Index 7 does not exist in the new list of five; the selection comes from the second
        // argument.
        c.setItems(items(5), 2);
        QCOMPARE(c.selectedIndex(), 2);
        QCOMPARE(spy.count(), 0);
    }
};

QTEST_MAIN(TestWheelColumn)
#include "tst_wheel_column.moc"
