/*
 * Checks the time field and the popup it opens, from the text in the field to the date and time
 * reported on accept. Each test sets up a field with an optional time and range, opens the popup,
 * moves the hour and minute columns, then accepts or cancels. Turning the columns changes only the
 * popup's own time, and the owner hears of it on accept. The range passed in lies one hour before
 * the hours on offer, so a start of 8:30 offers times from 9:30.
 */
#include "page/widget/custom/my_time_picker.h"
#include "page/widget/custom/time_picker_content_popup.h"
#include "page/widget/custom/wheel_column.h"
#include "ui_picker_host.h"

#include <QTest>

using namespace PickerInput;

namespace {

// The odd default seconds and milliseconds are there to be noticed: a change of hour or minute has
// to carry them along unharmed.
QDateTime at(int h, int mi, int s = 7, int ms = 89)
{
    return QDateTime(QDate(2024, 5, 10), QTime(h, mi, s, ms));
}

// Its date differs from the one in at(), so a result taken from the clock cannot be mistaken for
// the selected time.
const QDateTime kNow = QDateTime(QDate(2026, 6, 1), QTime(16, 42, 5, 300));

// A time field on a host page, offering the times from `start` to `end`.
struct TimeFieldRig : PickerFieldRig<MyTimePicker>
{
    explicit TimeFieldRig(std::optional<QDateTime> selected = std::nullopt, std::optional<QDateTime> start = {},
                          std::optional<QDateTime> end = {})
        : PickerFieldRig(kNow, {200, 200}, 70, selected)
    {
        // The base class has already created the field by now, so the range can be set before a
        // test opens the popup.
        field->setRange(start, end);
    }
};

// "1时" to "0时" (24 reads as 0), "0分" to "59分".
QStringList numbered(int from, int to, const QString &unit)
{
    QStringList out;
    // Only hours wrap. numbered(1, 24, "时") runs from 1 to 23 and ends in 0, the order in which
    // the hour column lists them.
    for (int i = from; i <= to; ++i)
        out << QString::number(unit == u"时" ? i % 24 : i) + unit;
    return out;
}

} // namespace

// Lets QTest carry optional times in its data columns. It has to stand at global scope, ahead of
// the tests that use them.
Q_DECLARE_METATYPE(std::optional<QDateTime>)

class TestTimePicker : public QObject
{
    Q_OBJECT
private slots:
    // The times here are local times, so the run has to be started with this zone in its
    // environment.
    void initTestCase() { QCOMPARE(qgetenv("TZ"), QByteArray("Asia/Shanghai")); }

    void fieldText_data()
    {
        QTest::addColumn<std::optional<QDateTime>>("selected");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("placeholder");
        QTest::newRow("padded") << std::optional<QDateTime>(at(9, 5)) << "09 : 05" << false;
        QTest::newRow("afternoon") << std::optional<QDateTime>(at(18, 30)) << "18 : 30" << false;
        // Without a time the field shows its placeholder text and says so through isPlaceholder.
        QTest::newRow("no time") << std::optional<QDateTime>() << "时" << true;
    }
    void fieldText()
    {
        QFETCH(std::optional<QDateTime>, selected);
        QFETCH(QString, text);
        QFETCH(bool, placeholder);
        TimeFieldRig rig(selected);
        QCOMPARE(rig.field->text(), text);
        QCOMPARE(rig.field->isPlaceholder(), placeholder);
    }

    // Hours and minutes on offer, and where the columns open. The plan
    // dialog passes its time slot less one hour at both ends.
    void offered_data()
    {
        QTest::addColumn<std::optional<QDateTime>>("start");
        QTest::addColumn<std::optional<QDateTime>>("end");
        QTest::addColumn<QDateTime>("selected");
        QTest::addColumn<QStringList>("hours");
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QStringList>("minutes");
        QTest::addColumn<QString>("minute");
        const std::optional<QDateTime> none;
        // Range ends are given with zero seconds and milliseconds, unlike the selected times.
        const auto t = [](int h, int m) { return std::optional<QDateTime>(at(h, m, 0, 0)); };
        QTest::newRow("no range") << none << none << at(9, 5) << numbered(1, 24, "时") << "9时" << numbered(0, 59, "分")
                                  << "5分";
        QTest::newRow("0:30 on the last hour item")
            << none << none << at(0, 30) << numbered(1, 24, "时") << "0时" << numbered(0, 59, "分") << "30分";
        QTest::newRow("slot 09:00-12:00")
            << t(8, 0) << t(11, 0) << at(10, 15) << numbered(9, 11, "时") << "10时" << numbered(0, 59, "分") << "15分";
        // 8:30 plus the hour is 9:30, so while hour 9 is selected its minutes begin at 30.
        QTest::newRow("slot from 09:30, first hour")
            << t(8, 30) << t(11, 0) << at(9, 40) << numbered(9, 11, "时") << "9时" << numbered(30, 59, "分") << "40分";
        // The same range with a later hour selected: the cut applies to the first hour alone, so
        // 10 has all sixty minutes.
        QTest::newRow("slot from 09:30, later hour")
            << t(8, 30) << t(11, 0) << at(10, 5) << numbered(9, 11, "时") << "10时" << numbered(0, 59, "分") << "5分";
        // An end of 11:15 leaves 11 as the last hour, and the minutes of that hour stop at 14.
        QTest::newRow("slot to 12:15, last hour")
            << t(8, 0) << t(11, 15) << at(11, 5) << numbered(9, 11, "时") << "11时" << numbered(0, 14, "分") << "5分";
        // 7:10 is earlier than anything on offer, so the columns open on the first time there is,
        // 9:30.
        QTest::newRow("before the slot opens on its start")
            << t(8, 30) << t(11, 0) << at(7, 10) << numbered(9, 11, "时") << "9时" << numbered(30, 59, "分") << "30分";
    }
    void offered()
    {
        QFETCH(std::optional<QDateTime>, start);
        QFETCH(std::optional<QDateTime>, end);
        QFETCH(QDateTime, selected);
        QFETCH(QStringList, hours);
        QFETCH(QString, hour);
        QFETCH(QStringList, minutes);
        QFETCH(QString, minute);
        TimeFieldRig rig(selected, start, end);
        TimePickerContentPopup *popup = rig.open();
        QVERIFY(popup);
        QCOMPARE(popup->hourColumn()->items(), hours);
        QCOMPARE(popup->hourColumn()->selectedText(), hour);
        QCOMPARE(popup->minuteColumn()->items(), minutes);
        QCOMPARE(popup->minuteColumn()->selectedText(), minute);
    }

    // Changes made through the columns, as reported on accept: only the hour
    // and minute change; the hour 0 after 23 is 0 o'clock of the next day.
    void changes_data()
    {
        QTest::addColumn<std::optional<QDateTime>>("start");
        QTest::addColumn<QDateTime>("selected");
        QTest::addColumn<bool>("hourColumn");
        QTest::addColumn<int>("notches");
        QTest::addColumn<QDateTime>("reported");
        const std::optional<QDateTime> none;
        const std::optional<QDateTime> slot930 = at(8, 30, 0, 0);
        QTest::newRow("hour") << none << at(9, 5) << true << 5 << at(14, 5);
        // 58 plus 3 is 61, which wraps to 1. The hour stays 9, since the minute column does not
        // carry over.
        QTest::newRow("minute wraps") << none << at(9, 58) << false << 3 << at(9, 1);
        // One notch past 23 is the 0 at the end of the column. Adding 3600 seconds to 23:15 gives
        // 0:15 on the following day, with the seconds kept.
        QTest::newRow("to 0 o'clock") << none << at(23, 15) << true << 1 << at(23, 15).addSecs(3600);
        QTest::newRow("35 in the first hour") << slot930 << at(9, 30) << false << 5 << at(9, 35);
        // 30 minus 25 is 5, which is allowed because hour 10 is not cut by the 9:30 start.
        QTest::newRow("10:05 in an hour between") << slot930 << at(10, 30) << false << -25 << at(10, 5);
        // Going back to hour 9 makes minute 5 unavailable, so it is raised to 30, the first one
        // there.
        QTest::newRow("into the first hour lifts the minute") << slot930 << at(10, 5) << true << -1 << at(9, 30);
    }
    void changes()
    {
        QFETCH(std::optional<QDateTime>, start);
        QFETCH(QDateTime, selected);
        QFETCH(bool, hourColumn);
        QFETCH(int, notches);
        QFETCH(QDateTime, reported);
        // The end is given only along with a start, so the rows without a start run with no range
        // at all.
        TimeFieldRig rig(selected, start, start ? std::optional<QDateTime>(at(11, 0, 0, 0)) : std::nullopt);
        TimePickerContentPopup *popup = rig.open();
        QVERIFY(popup);
        wheel(hourColumn ? popup->hourColumn() : popup->minuteColumn(), notches);
        // Turning a column must not reach the owner before the popup is accepted.
        QVERIFY(rig.reports.isEmpty());
        accept(popup);
        QCOMPARE(rig.reports, QList<QDateTime>{reported});
        QCOMPARE(rig.field->text(), PickerRanges::getString(reported.time().hour(), reported.time().minute()));
    }

    void firstHourWrapsToZero()
    {
        TimeFieldRig rig(at(1, 30));
        TimePickerContentPopup *popup = rig.open();
        QCOMPARE(popup->hourColumn()->selectedText(), QStringLiteral("1时"));
        QTest::keyClick(popup->hourColumn(), Qt::Key_Up); // from the first item to the last
        QCOMPARE(popup->hourColumn()->selectedText(), QStringLiteral("0时"));
        accept(popup);
        // 0 is the last item of the column and counts as the hour after 23, so 1:30 on the 10th
        // becomes 0:30 on the 11th.
        QCOMPARE(rig.reports, QList<QDateTime>{QDateTime(QDate(2024, 5, 11), QTime(0, 30, 7, 89))});
    }

    void cancelReportsNothing()
    {
        TimeFieldRig rig(at(9, 5));
        // QPointer turns null when the popup is destroyed, which is what the check after settling
        // relies on.
        QPointer<TimePickerContentPopup> popup = rig.open();
        wheel(popup->hourColumn(), 2);
        clickRow(popup->minuteColumn(), 3);
        // Two notches take 9 to 11 and three rows take 5 to 8, so the popup did hold a changed
        // time before it was cancelled.
        QCOMPARE(popup->localDate(), at(11, 8));
        cancel(popup);
        PickerHost::settle();
        QVERIFY(!popup);
        QVERIFY(rig.reports.isEmpty());
        QCOMPARE(rig.field->text(), QStringLiteral("09 : 05"));
    }

    void noTimeReportsTheMomentOfOpening()
    {
        TimeFieldRig rig;
        TimePickerContentPopup *popup = rig.open();
        QCOMPARE(popup->hourColumn()->selectedText(), QStringLiteral("16时"));
        QCOMPARE(popup->minuteColumn()->selectedText(), QStringLiteral("42分"));
        // The clock moves on 90 seconds while the popup is open. The report must still be the time
        // of opening, down to its seconds.
        rig.host.clock.setNow(kNow.addSecs(90));
        accept(popup);
        QCOMPARE(rig.reports, QList<QDateTime>{kNow});
    }

    // The whole road: open by a click, roll and click the wheels, accept.
    void smoke()
    {
        TimeFieldRig rig(at(9, 5), at(8, 0, 0, 0), at(11, 0, 0, 0));
        TimePickerContentPopup *popup = rig.open();
        QVERIFY(popup && popup->isOpen());
        wheel(popup->hourColumn(), 1);
        clickRow(popup->minuteColumn(), -2);
        accept(popup);
        // One notch takes hour 9 to 10, and the row two above minute 5 is 3.
        QCOMPARE(rig.reports, QList<QDateTime>{at(10, 3)});
        QCOMPARE(rig.field->text(), QStringLiteral("10 : 03"));
        PickerHost::settle();
        // Once the popup has gone, the navigation stack must be down to a single level.
        QCOMPARE(rig.host.nav.depth(), 1);
    }
};

QTEST_MAIN(TestTimePicker)
#include "tst_time_picker.moc"
