// Selection rules of the photo grids: taps, ranges, keys (left modifiers
// only, told apart by their native codes), double taps on the program's
// clock, and the column count of the slider.
#include "fake_clock.h"
#include "platform/held_keys.h"
#include "utils/double_tap.h"
#include "utils/photo_grid_metrics.h"
#include "utils/photo_keys.h"
#include "utils/photo_selection.h"

#include <QKeyEvent>
#include <QTest>

using Key = HeldKeys::Key;

namespace {
// An id is its position plus 10, so a result that mixed up the two would show: position 3 is id
// 13.
const QList<qint64> kShown{10, 11, 12, 13, 14, 15, 16, 17, 18, 19};

// An X11 key event as the platform delivers it: Qt key plus keysym.
Key keyFromNative(int qtKey, quint32 keysym)
{
    // The scan code is passed as 0 and the keysym as the native virtual key, so the keysym is the
    // only thing here that can tell left from right. The modifiers stay empty for the same reason.
    const QKeyEvent event(QEvent::KeyPress, qtKey, Qt::NoModifier, 0, keysym, 0);
    return HeldKeys::keyOf(event);
}
} // namespace

class TstPhotoSelection : public QObject
{
    Q_OBJECT

private slots:
    // Held keys live in one shared instance. Qt Test calls init before each test function and each
    // data row, so keys pressed in one row don't leak into the next.
    void init() { HeldKeys::instance().releaseAll(); }

    void columns_data()
    {
        QTest::addColumn<int>("position");
        // The rows sit on both sides of each threshold, and a threshold belongs to the larger
        // count: position 87 gives v = 13 and 2 columns, position 86 gives v = 14 and 3.
        QTest::addColumn<int>("columns");
        // v = 100 - position; thresholds at 14, 30, 44, 59, 73, 87.
        const QList<std::pair<int, int>> rows{{100, 2}, {87, 2}, {86, 3}, {71, 3}, {70, 4}, {57, 4}, {56, 5}, {50, 5},
                                              {42, 5},  {41, 6}, {28, 6}, {27, 7}, {14, 7}, {13, 8}, {0, 8}};
        for (const auto &[p, c] : rows)
            QTest::addRow("p%d", p) << p << c;
    }
    void columns()
    {
        QFETCH(int, position);
        QFETCH(int, columns);
        QCOMPARE(PhotoGridMetrics::columnNumFor(position), columns);
    }

    void ctrlWheelMovesTheSliderWithinItsEnds()
    {
        // One wheel step is 17: 50 goes to 33 or 67. Here 10 - 17 would be -7 and stops at 0, and
        // 90 + 17 would be 107 and stops at 100.
        QCOMPARE(PhotoGridMetrics::wheelPosition(10, true), 0);
        QCOMPARE(PhotoGridMetrics::wheelPosition(90, false), 100);
        QCOMPARE(PhotoGridMetrics::wheelPosition(50, true), 33);
        QCOMPARE(PhotoGridMetrics::wheelPosition(50, false), 67);
    }

    void selection_data()
    {
        QTest::addColumn<QList<int>>("before"); // positions chosen first, in order
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("index");
        QTest::addColumn<QList<qint64>>("after"); // ids in the selection's order

        QTest::newRow("tap chooses one") << QList<int>{1, 3} << "select" << 5 << QList<qint64>{15};
        QTest::newRow("ctrl adds") << QList<int>{1} << "toggle" << 4 << QList<qint64>{11, 14};
        // Toggling a chosen position removes it: 1 and 4 hold ids 11 and 14, and taking out 1
        // leaves 14.
        QTest::newRow("ctrl takes out") << QList<int>{1, 4} << "toggle" << 1 << QList<qint64>{14};
        QTest::newRow("shift with none from the first")
            << QList<int>{} << "extend" << 3 << QList<qint64>{10, 11, 12, 13};
        // The anchor is the last chosen in list order, not the last clicked.
        QTest::newRow("shift below the anchor") << QList<int>{7, 2} << "extend" << 4 << QList<qint64>{14, 15, 16, 17};
        // The range replaces the selection instead of adding to it. Positions 2 and 7 are chosen,
        // the anchor is 7, and id 12 is gone from the result.
        QTest::newRow("shift past the anchor") << QList<int>{2, 7} << "extend" << 9 << QList<qint64>{17, 18, 19};
        QTest::newRow("shift on the anchor") << QList<int>{2, 7} << "extend" << 7 << QList<qint64>{17};
        QTest::newRow("all") << QList<int>{3} << "all" << 0 << kShown;
        // The list has ten entries, so 42 is no position. The earlier choice of 13 is dropped as
        // well, not kept.
        QTest::newRow("out of range tap chooses none") << QList<int>{3} << "select" << 42 << QList<qint64>{};
    }
    void selection()
    {
        QFETCH(QList<int>, before);
        QFETCH(QString, op);
        QFETCH(int, index);
        QFETCH(QList<qint64>, after);
        PhotoSelection s;
        // Toggling builds the starting state, since select would leave just the last position. A
        // position listed twice in a row would cancel itself out.
        for (int i : before)
            s.toggle(kShown, i);
        // Any op other than the three named ones ends in selectAll, which takes no index; the 0 in
        // that row is a filler.
        if (op == QLatin1String("select"))
            s.select(kShown, index);
        else if (op == QLatin1String("toggle"))
            s.toggle(kShown, index);
        else if (op == QLatin1String("extend"))
            s.extendTo(kShown, index);
        else
            s.selectAll(kShown);
        QCOMPARE(s.ids(), after);
    }

    void reloadKeepsOnlyIdsStillShown()
    {
        PhotoSelection s;
        s.selectRange(kShown, 2, 5); // 12..15
        // True means the selection changed: 13 and 14 are no longer shown and drop out. 99 is
        // shown but was not chosen, so it isn't added.
        QVERIFY(s.prune({15, 99, 12}));
        // The remaining ids keep the selection's order, not the order of the list given to prune.
        QCOMPARE(s.ids(), (QList<qint64>{12, 15}));
        QVERIFY(!s.contains(13));
        // Both chosen ids are still shown, so nothing changes and the result is false.
        QVERIFY(!s.prune({12, 15}));
        // The answer is an index into the shown list: 99 at index 0 isn't chosen, 15 at index 1
        // is.
        QCOMPARE(PhotoSelection::firstShown({99, 15, 12}, s), 1);
    }

    void nativeKeysTellLeftFromRight_data()
    {
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<quint32>("keysym");
        QTest::addColumn<int>("key");
        QTest::newRow("Control_L") << int(Qt::Key_Control) << 0xffe3u << int(Key::LeftCtrl);
        QTest::newRow("Control_R") << int(Qt::Key_Control) << 0xffe4u << int(Key::RightCtrl);
        QTest::newRow("Shift_L") << int(Qt::Key_Shift) << 0xffe1u << int(Key::LeftShift);
        QTest::newRow("Shift_R") << int(Qt::Key_Shift) << 0xffe2u << int(Key::RightShift);
        QTest::newRow("Super_L") << int(Qt::Key_Meta) << 0xffebu << int(Key::LeftMeta);
        QTest::newRow("Super_R") << int(Qt::Key_Meta) << 0xffecu << int(Key::RightMeta);
        // With no native code the side is unknown, and the key counts as the left one.
        QTest::newRow("Ctrl without a code") << int(Qt::Key_Control) << 0u << int(Key::LeftCtrl);
    }
    void nativeKeysTellLeftFromRight()
    {
        QFETCH(int, qtKey);
        QFETCH(quint32, keysym);
        QFETCH(int, key);
        QCOMPARE(int(keyFromNative(qtKey, keysym)), key);
    }

    void tapByHeldKeys_data()
    {
        QTest::addColumn<QList<int>>("held");
        QTest::addColumn<int>("tap");
        using T = PhotoKeys::Tap;
        QTest::newRow("none") << QList<int>{} << int(T::Select);
        QTest::newRow("left ctrl") << QList<int>{int(Key::LeftCtrl)} << int(T::Toggle);
        QTest::newRow("left windows") << QList<int>{int(Key::LeftMeta)} << int(T::Toggle);
        QTest::newRow("right ctrl does not count") << QList<int>{int(Key::RightCtrl)} << int(T::Select);
        QTest::newRow("right windows does not count") << QList<int>{int(Key::RightMeta)} << int(T::Select);
        QTest::newRow("left shift") << QList<int>{int(Key::LeftShift)} << int(T::Extend);
        QTest::newRow("right shift does not count") << QList<int>{int(Key::RightShift)} << int(T::Select);
        // Shift is pressed first, yet the tap toggles: ctrl wins by rank, not by the order of
        // pressing.
        QTest::newRow("ctrl before shift") << QList<int>{int(Key::LeftShift), int(Key::LeftCtrl)} << int(T::Toggle);
    }
    void tapByHeldKeys()
    {
        QFETCH(QList<int>, held);
        QFETCH(int, tap);
        for (int k : held)
            HeldKeys::instance().press(Key(k));
        QCOMPARE(int(PhotoKeys::tapFor(HeldKeys::instance())), tap);
    }

    void gridKeys()
    {
        auto &keys = HeldKeys::instance();
        keys.press(Key::RightCtrl);
        keys.press(Key::A);
        auto g = PhotoKeys::gridFor(keys);
        // The right ctrl key is held together with A, but only the left one makes this select all.
        QVERIFY(!g.selectAll);
        QVERIFY(!g.ctrl);
        keys.press(Key::LeftCtrl);
        g = PhotoKeys::gridFor(keys);
        QVERIFY(g.selectAll && g.ctrl && !g.remove && !g.open);
        keys.releaseAll();
        keys.press(Key::KeypadEnter);
        keys.press(Key::Delete);
        // The result is a snapshot of the keys, so it has to be asked for again after each change.
        // Flags are independent: open and remove are both set here.
        g = PhotoKeys::gridFor(keys);
        QVERIFY(g.open && g.remove && !g.ctrl);
    }

    void galleryKeysFirstHeldDecides()
    {
        auto &keys = HeldKeys::instance();
        using G = PhotoKeys::Gallery;
        QCOMPARE(PhotoKeys::galleryFor(keys), G::None);
        keys.press(Key::Space);
        keys.press(Key::Right);
        // Rank decides, not time: Right wins although Space was pressed earlier, Escape then beats
        // both, and Delete beats a later Space.
        QCOMPARE(PhotoKeys::galleryFor(keys), G::Next);
        keys.press(Key::Escape);
        QCOMPARE(PhotoKeys::galleryFor(keys), G::Close);
        keys.releaseAll();
        keys.press(Key::Delete);
        keys.press(Key::Space);
        QCOMPARE(PhotoKeys::galleryFor(keys), G::Remove);
    }

    void doubleTap_data()
    {
        QTest::addColumn<qint64>("gapMs");
        QTest::addColumn<qint64>("secondId");
        QTest::addColumn<bool>("isDouble");
        // The limit is inclusive: 300 ms still makes a double tap, 301 ms doesn't.
        QTest::newRow("300 ms same photo") << qint64(300) << qint64(7) << true;
        QTest::newRow("301 ms same photo") << qint64(301) << qint64(7) << false;
        QTest::newRow("quick on another photo") << qint64(10) << qint64(8) << false;
    }
    void doubleTap()
    {
        QFETCH(qint64, gapMs);
        QFETCH(qint64, secondId);
        QFETCH(bool, isDouble);
        FakeClock clock;
        // The fake clock is installed before the first tap, so the gap is exactly what advance
        // adds.
        clock.install();
        DoubleTap taps;
        QVERIFY(!taps.tap(7));
        clock.advance(std::chrono::milliseconds(gapMs));
        QCOMPARE(taps.tap(secondId), isDouble);
    }

    void thirdQuickTapIsADoubleTapAgain()
    {
        FakeClock clock;
        clock.install();
        DoubleTap taps;
        QVERIFY(!taps.tap(7));
        clock.advance(std::chrono::milliseconds(100));
        QVERIFY(taps.tap(7));
        clock.advance(std::chrono::milliseconds(100));
        // A double tap doesn't clear the remembered tap, so the third one finds a recent tap on
        // the same photo and counts as double too.
        QVERIFY(taps.tap(7));
    }
};

QTEST_GUILESS_MAIN(TstPhotoSelection)
#include "tst_photo_selection.moc"
