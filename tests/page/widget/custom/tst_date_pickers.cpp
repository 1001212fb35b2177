/*
 * Drives a date field and a year-and-month field with simulated clicks, wheel turns and keys, and
 * checks what their popups offer, edit and report. The date tests build a DateFieldRig with a
 * fixed "now" and an optional date, open the popup, change its columns, then accept or cancel.
 * Edits stay in the popup, readable through localDate(), until accept passes them on to
 * rig.reports. The month tests set up MyScheduleDatePicker by hand and give it an explicit range.
 * Dates are built in local time, so the process has to run in the zone that initTestCase()
 * demands.
 */
#include "page/widget/custom/date_picker_content_pop_up.h"
#include "page/widget/custom/my_date_picker.h"
#include "page/widget/custom/my_schedule_date_picker.h"
#include "page/widget/custom/wheel_column.h"
#include "ui_picker_host.h"

#include <QTest>

#include <memory>

using namespace PickerInput;

namespace {

// The default time of day is deliberately not round: a picker that dropped or zeroed hours,
// seconds or milliseconds would fail a comparison with at(). Tests that need midnight pass the
// zeros themselves.
QDateTime at(int y, int mo, int d, int h = 14, int mi = 23, int s = 45, int ms = 678)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

// Gives one text per column in the order of columns(), so a comparison checks the number and order
// of columns as well as their values.
QStringList selectedTexts(DatePickerContentPopUp *popup)
{
    QStringList out;
    for (WheelColumn *c : popup->columns())
        out << c->selectedText();
    return out;
}

// A date field on a host page.
struct DateFieldRig : PickerFieldRig<MyDatePicker>
{
    // Without a selected date the field starts empty and shows its placeholder.
    explicit DateFieldRig(const QDateTime &now, std::optional<QDateTime> selected = std::nullopt)
        : PickerFieldRig(now, {100, 300}, 200, selected)
    {}
};

} // namespace

// Needed before the type can be a test data column and be read back by QFETCH. The macro belongs
// at global scope, hence its place after the anonymous namespace.
Q_DECLARE_METATYPE(std::optional<QDateTime>)

class TestDatePickers : public QObject
{
    Q_OBJECT
private slots:
    // TZ has to be set before the program starts. A failure here makes Qt Test skip the test
    // functions, so a wrong zone gives one clear error instead of many odd date mismatches.
    void initTestCase() { QCOMPARE(qgetenv("TZ"), QByteArray("Asia/Shanghai")); }

    void fieldText_data()
    {
        QTest::addColumn<std::optional<QDateTime>>("selected");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("placeholder");
        QTest::newRow("date") << std::optional<QDateTime>(at(2024, 3, 5)) << "2024-3-5" << false;
        QTest::newRow("two-digit fields") << std::optional<QDateTime>(at(2024, 12, 25)) << "2024-12-25" << false;
        // The placeholder keeps the separators of a real date, so the text alone would not tell
        // the two states apart for certain; isPlaceholder() is checked too.
        QTest::newRow("no date") << std::optional<QDateTime>() << "年-月-日" << true;
    }
    void fieldText()
    {
        QFETCH(std::optional<QDateTime>, selected);
        QFETCH(QString, text);
        QFETCH(bool, placeholder);
        DateFieldRig rig(at(2026, 6, 1), selected);
        QCOMPARE(rig.field->text(), text);
        QCOMPARE(rig.field->isPlaceholder(), placeholder);
    }

    void opensOnTheGivenDate()
    {
        DateFieldRig rig(at(2026, 6, 1), at(2024, 3, 5));
        DatePickerContentPopUp *popup = rig.open();
        QVERIFY(popup && popup->isOpen());
        QCOMPARE(selectedTexts(popup), (QStringList{"2024年", "三月", "5日"}));
        // Placed over its field, the middle row on the field's line.
        const QRect field(rig.field->mapTo(&rig.host.nav, QPoint()), rig.field->size());
        const QRect frame(popup->mapTo(&rig.host.nav, QPoint()), popup->size());
        QCOMPARE(frame.left(), field.left());
        WheelColumn *year = popup->column(DatePickerField::year);
        QCOMPARE(year->mapTo(&rig.host.nav, year->rowCentre(0)).y(), field.top() + field.height() / 2);
    }

    // The range follows "now"; the month column offers the months of the
    // edited year that lie in it, the day column the days of its month.
    void offered_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("selected");
        QTest::addColumn<int>("years");
        QTest::addColumn<QStringList>("months");
        QTest::addColumn<int>("days");
        // Calendar order matters, as the rows below cut their expected months out by index: mid(5)
        // is June to December, mid(0, 5) is January to May.
        const QStringList all{"一月", "二月", "三月", "四月", "五月",   "六月",
                              "七月", "八月", "九月", "十月", "十一月", "十二月"};
        const QDateTime june = at(2026, 6, 1);
        const QDateTime december = at(2026, 12, 13);
        // Seen from June 2026 the range runs from June 1926 to May 2051, and 2051 - 1926 + 1 gives
        // 126 years. Both end years are partial, so their month columns are shorter than twelve.
        QTest::newRow("first year from June") << june << at(1926, 8, 10) << 126 << all.mid(5) << 31;
        QTest::newRow("last year up to May") << june << at(2051, 3, 1) << 126 << all.mid(0, 5) << 31;
        QTest::newRow("leap February") << june << at(2024, 2, 10) << 126 << all << 29;
        QTest::newRow("February") << june << at(2023, 2, 10) << 126 << all << 28;
        // Seen from 13 December 2026 both end years are whole: 1927 to 2051 is 125 years, with
        // twelve months in each of the two.
        QTest::newRow("first year whole") << december << at(1927, 5, 1) << 125 << all << 31;
        QTest::newRow("last year whole") << december << at(2051, 12, 1) << 125 << all << 31;
    }
    void offered()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, selected);
        QFETCH(int, years);
        QFETCH(QStringList, months);
        QFETCH(int, days);
        DateFieldRig rig(now, selected);
        DatePickerContentPopUp *popup = rig.open();
        QVERIFY(popup);
        QCOMPARE(popup->column(DatePickerField::year)->count(), years);
        QCOMPARE(popup->column(DatePickerField::month)->items(), months);
        QCOMPARE(popup->column(DatePickerField::day)->count(), days);
        // Shows that the chosen year was itself on offer and was not moved into the range.
        QCOMPARE(selectedTexts(popup).first(), QString::number(selected.date().year()) + "年");
    }

    // Changes made through the columns, reported on accept with the time of
    // day of the given date.
    void changes_data()
    {
        QTest::addColumn<QDateTime>("selected");
        // The column travels as an int and is cast back to DatePickerField in the test, which
        // spares registering the enum as a metatype.
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("rows"); // rows clicked below the middle one
        QTest::addColumn<QDateTime>("reported");
        const int year = int(DatePickerField::year);
        const int month = int(DatePickerField::month);
        const int day = int(DatePickerField::day);
        // One row up from 2024 is 2023, where February has 28 days, so the 29th becomes the 28th.
        // The month stays put; the date does not spill into March.
        QTest::newRow("year keeps February, clamps the 29th") << at(2024, 2, 29) << year << -1 << at(2023, 2, 28);
        QTest::newRow("31 May to June") << at(2024, 5, 31) << month << 1 << at(2024, 6, 30);
        // Wrapping stays within the edited year: December 2024 plus one row is January 2024, not
        // January 2025. The day column likewise wraps inside its month.
        QTest::newRow("month wraps to January") << at(2024, 12, 31) << month << 1 << at(2024, 1, 31);
        QTest::newRow("day wraps to the 1st") << at(2023, 2, 28) << day << 1 << at(2023, 2, 1);
        QTest::newRow("day") << at(2024, 3, 5) << day << -2 << at(2024, 3, 3);
    }
    void changes()
    {
        QFETCH(QDateTime, selected);
        QFETCH(int, field);
        QFETCH(int, rows);
        QFETCH(QDateTime, reported);
        DateFieldRig rig(at(2026, 6, 1), selected);
        DatePickerContentPopUp *popup = rig.open();
        QVERIFY(popup);
        clickRow(popup->column(DatePickerField(field)), rows);
        QVERIFY(rig.reports.isEmpty()); // nothing before accept
        accept(popup);
        // Comparing the whole list also proves that accept reports once, not once per changed
        // column.
        QCOMPARE(rig.reports, QList<QDateTime>{reported});
        QVERIFY(!popup->isOpen());
        QCOMPARE(rig.field->text(), QStringLiteral("%1-%2-%3")
                                        .arg(reported.date().year())
                                        .arg(reported.date().month())
                                        .arg(reported.date().day()));
    }

    // The columns must be rebuilt whenever the edited date changes, whether the user or the owner
    // changed it. Nothing is accepted here, so the test ends by checking that none of these
    // changes was reported.
    void columnsFollowTheEditedDate()
    {
        DateFieldRig rig(at(2026, 6, 1), at(2024, 2, 29));
        DatePickerContentPopUp *popup = rig.open();
        clickRow(popup->column(DatePickerField::year), -1);
        QCOMPARE(popup->localDate(), at(2023, 2, 28));
        // The day column had 29 rows for February 2024 and loses one when the year becomes 2023.
        QCOMPARE(popup->column(DatePickerField::day)->count(), 28);
        QCOMPARE(selectedTexts(popup), (QStringList{"2023年", "二月", "28日"}));
        // The owner gives another date while it is open.
        rig.field->setSelected(at(2040, 6, 15));
        // setSelected() on the field reaches the open popup and replaces the user's edit of 28
        // February 2023.
        QCOMPARE(selectedTexts(popup), (QStringList{"2040年", "六月", "15日"}));
        // Into the last year, whose months stop at May: June becomes May.
        wheel(popup->column(DatePickerField::year), 11);
        QCOMPARE(selectedTexts(popup), (QStringList{"2051年", "五月", "15日"}));
        QCOMPARE(popup->localDate(), at(2051, 5, 15));
        QVERIFY(rig.reports.isEmpty());
    }

    void cancelReportsNothing_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("cancel button") << 0;
        QTest::newRow("Escape") << 1;
        QTest::newRow("click outside") << 2;
    }
    void cancelReportsNothing()
    {
        QFETCH(int, how);
        DateFieldRig rig(at(2026, 6, 1), at(2024, 3, 5));
        // A QPointer, because the popup is expected to be destroyed and the test then asks whether
        // it is gone.
        QPointer<DatePickerContentPopUp> popup = rig.open();
        wheel(popup->column(DatePickerField::year), 3);
        wheel(popup->column(DatePickerField::day), -2);
        // Proves there is an edit to throw away: 2024 plus 3 years, the 5th minus 2 days. Without
        // it, cancelling would pass even if the wheel had done nothing.
        QCOMPARE(popup->localDate(), at(2027, 3, 3));
        if (how == 0) {
            cancel(popup);
        } else if (how == 1) {
            // Sent to a column rather than to the popup, so the test covers a key pressed where
            // the user was editing.
            QTest::keyClick(popup->column(DatePickerField::year), Qt::Key_Escape);
        } else {
            QTest::mouseClick(popup->parentWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        }
        // Lets pending work run before the checks; the popup need not be deleted within the click
        // or key press itself.
        PickerHost::settle();
        QVERIFY(!popup);
        QVERIFY(rig.reports.isEmpty());
        QCOMPARE(rig.field->text(), QStringLiteral("2024-3-5"));
        QCOMPARE(rig.host.nav.depth(), 1);
    }

    // Three different clock times tell the candidates apart: 1 June when the field is made, 2 June
    // when the popup opens, 3 June when it is accepted. The report must carry the second, down to
    // its 13 milliseconds.
    void noDateReportsTheMomentOfOpening()
    {
        DateFieldRig rig(at(2026, 6, 1, 9, 8, 7, 6));
        QCOMPARE(rig.field->text(), QStringLiteral("年-月-日"));
        rig.host.clock.setNow(at(2026, 6, 2, 10, 11, 12, 13));
        DatePickerContentPopUp *popup = rig.open();
        QCOMPARE(selectedTexts(popup), (QStringList{"2026年", "六月", "2日"}));
        rig.host.clock.setNow(at(2026, 6, 3));
        // Return in a column accepts just as the button does, even though no column was touched.
        QTest::keyClick(popup->column(DatePickerField::year), Qt::Key_Return);
        QCOMPARE(rig.reports, QList<QDateTime>{at(2026, 6, 2, 10, 11, 12, 13)});
    }

    // The whole road: open by a click, roll a wheel, accept.
    void smoke()
    {
        DateFieldRig rig(at(2026, 6, 1), at(2024, 3, 5, 8, 30, 0, 0));
        DatePickerContentPopUp *popup = rig.open();
        QVERIFY(popup);
        // Two steps from March give May, and Down moves the 5th to the 6th. The time 8:30 must
        // come through both edits unchanged.
        wheel(popup->column(DatePickerField::month), 2);
        QTest::keyClick(popup->column(DatePickerField::day), Qt::Key_Down);
        accept(popup);
        QCOMPARE(rig.reports, QList<QDateTime>{at(2024, 5, 6, 8, 30, 0, 0)});
        QCOMPARE(rig.field->text(), QStringLiteral("2024-5-6"));
    }

    // The popup must not outlive its field, since there would be nobody left to report to. Going
    // away this way counts as no choice, so nothing is reported.
    void fieldGoneWhileOpen()
    {
        DateFieldRig rig(at(2026, 6, 1), at(2024, 3, 5));
        QPointer<DatePickerContentPopUp> popup = rig.open();
        delete rig.field;
        PickerHost::settle();
        QVERIFY(!popup);
        QVERIFY(rig.reports.isEmpty());
    }

    void monthPicker()
    {
        PickerHost host(at(2026, 6, 1));
        const auto range = MyScheduleDatePicker::headerRange();
        auto *field = new MyScheduleDatePicker(at(2024, 3, 1, 0, 0, 0, 0), range.startDate, range.endDate);
        host.place(field, {300, 40}, 180);
        QList<QDateTime> reports;
        // Plays the owner: it records the date and hands it back with setSelected(), so later
        // openings start from the accepted month.
        field->setOnChanged([&](const QDateTime &d) {
            reports << d;
            field->setSelected(d);
        });
        QCOMPARE(field->cellTexts(), (QStringList{"2024年", "三月"}));

        QTest::mouseClick(field, Qt::LeftButton);
        DatePickerContentPopUp *popup = field->popup();
        QVERIFY(popup);
        QCOMPARE(popup->columns().size(), 2);
        // With no day column, column() gives null for that field. Code that handles both pickers
        // has to check before using it.
        QVERIFY(!popup->column(DatePickerField::day));
        QCOMPARE(selectedTexts(popup), (QStringList{"2024年", "三月"}));
        WheelColumn *years = popup->column(DatePickerField::year);
        QCOMPARE(years->items().first(), QStringLiteral("2020年"));
        QCOMPARE(years->items().last(), QStringLiteral("2030年"));
        // Every month of 2020 and of 2030 is on offer.
        for (int y : {2020, 2030}) {
            popup->moveTo(at(y, 3, 1));
            QCOMPARE(popup->column(DatePickerField::month)->count(), 12);
        }
        // Back to March 2024, because the steps below count from there. moveTo() reports nothing,
        // which the single entry in reports confirms later.
        popup->moveTo(at(2024, 3, 1, 0, 0, 0, 0));

        wheel(years, 2);                                    // 2026, the month kept
        // Four rows below March is July. The day and time are not editable here and stay at the
        // 1st, midnight.
        clickRow(popup->column(DatePickerField::month), 4); // July
        accept(popup);
        QCOMPARE(reports, QList<QDateTime>{at(2026, 7, 1, 0, 0, 0, 0)});
        QCOMPARE(field->cellTexts(), (QStringList{"2026年", "七月"}));

        QTest::mouseClick(field, Qt::LeftButton);
        // Fetched again because the first popup was closed by accept and its pointer must not be
        // reused.
        popup = field->popup();
        wheel(popup->column(DatePickerField::year), -1);
        cancel(popup);
        QCOMPARE(reports.size(), 1);
        QCOMPARE(field->cellTexts(), (QStringList{"2026年", "七月"}));
    }

    // A date before the range, here 2019 against a first year of 2020, gives a current year of 0
    // rather than the nearest year. Setting a date inside the range afterwards brings the real
    // year back.
    void monthPickerOutsideItsRange()
    {
        PickerHost host(at(2026, 6, 1));
        const auto range = MyScheduleDatePicker::headerRange();
        MyScheduleDatePicker field(at(2019, 5, 1), range.startDate, range.endDate);
        QCOMPARE(field.currentYear(), 0);
        field.setSelected(at(2021, 5, 1));
        QCOMPARE(field.currentYear(), 2021);
    }
};

QTEST_MAIN(TestDatePickers)
#include "tst_date_pickers.moc"
