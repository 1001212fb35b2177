/*
 * Checks the date arithmetic under the calendar and the state built on top of it. The data-driven
 * tests compare month lengths, row counts and the 42-cell month grid with values written out by
 * hand, and the lunar dates in the grid with a direct conversion. The later tests cover day
 * equality, the month cache, the month list and the first height. The calendar logic is one shared
 * instance, so a new controller resets what an earlier one selected; tests that depend on today
 * install a fake clock before making a controller and take it out at the end.
 */
#include "controller/controller_registry.h"
#include "custom_calendar/model/cache_data.h"
#include "custom_calendar/model/calendar_controller.h"
#include "custom_calendar/model/calendar_logic.h"
#include "custom_calendar/utils/date_util.h"
#include "fake_clock.h"

#include <QSet>
#include <QTest>

class TstCalendarModel : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void monthLengths_data();
    void monthLengths();
    void grid_data();
    void grid();
    void rangeEnds();
    void offsetPushesFirstRow();
    void dayEquality();
    void controllerMonths();
    void initDataHeight();
};

void TstCalendarModel::cleanup()
{
    // Controllers registered during a test must not be found by the next one.
    ControllerRegistry::instance().clear();
}

// A row count is the cells before the 1st plus the days, in weeks from Monday, rounded up.
// February 1900 starts on a Thursday: 3 + 28 = 31 cells, so 5 rows. May 2021 starts on a Saturday:
// 5 + 31 = 36 cells, so 6.
void TstCalendarModel::monthLengths_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("lines");
    QTest::newRow("Feb 1900: not a leap year") << 1900 << 2 << 28 << 5; // starts on a Thursday
    QTest::newRow("Feb 2000: leap year") << 2000 << 2 << 29 << 5;
    QTest::newRow("Feb 2024: leap year") << 2024 << 2 << 29 << 5;
    QTest::newRow("Feb 2021: 28 days from Monday") << 2021 << 2 << 28 << 4;
    QTest::newRow("May 2021: 31 days from Saturday") << 2021 << 5 << 31 << 6;
    QTest::newRow("Aug 2021: 31 days from Sunday") << 2021 << 8 << 31 << 6;
    QTest::newRow("Apr 2024: 30 days from Monday") << 2024 << 4 << 30 << 5;
    QTest::newRow("Dec 2055") << 2055 << 12 << 31 << 5;
    // A month that does not exist has 0 days. The -1 tells the test to leave the row count
    // unchecked.
    QTest::newRow("month 13") << 2024 << 13 << 0 << -1;
}

void TstCalendarModel::monthLengths()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, days);
    QFETCH(int, lines);
    QCOMPARE(DateUtil::getMonthDaysCount(year, month), days);
    if (lines > 0)
        QCOMPARE(DateUtil::getMonthViewLineCount(year, month), lines);
}

void TstCalendarModel::grid_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    // Also the index of the 1st in the grid: August 2021 starts on a Sunday, so six July cells
    // stand before it.
    QTest::addColumn<int>("before"); // cells of the previous month
    QTest::addColumn<QDate>("firstCell");
    QTest::addColumn<QDate>("lastCell");
    // The grid is filled up to six weeks even where five would do: 30 days of April and 12 of May.
    QTest::newRow("starts on Monday") << 2024 << 4 << 0 << QDate(2024, 4, 1) << QDate(2024, 5, 12);
    QTest::newRow("starts on Sunday") << 2021 << 8 << 6 << QDate(2021, 7, 26) << QDate(2021, 9, 5);
    QTest::newRow("leap February") << 2024 << 2 << 3 << QDate(2024, 1, 29) << QDate(2024, 3, 10);
    QTest::newRow("first month") << 1971 << 1 << 4 << QDate(1970, 12, 28) << QDate(1971, 2, 7);
    QTest::newRow("last month") << 2055 << 12 << 2 << QDate(2055, 11, 29) << QDate(2056, 1, 9);
}

void TstCalendarModel::grid()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, before);
    QFETCH(QDate, firstCell);
    QFETCH(QDate, lastCell);
    // The two dates are the ends of the selectable range and the last argument is the week offset,
    // 0 here for a week that begins on Monday.
    const QList<DateModel> cells =
        DateUtil::initCalendarForMonthView(year, month, {}, QDate(1971, 1, 1), QDate(2055, 12, 30), 0);
    QCOMPARE(cells.size(), 42);
    QCOMPARE(cells.first().date(), firstCell);
    QCOMPARE(cells.last().date(), lastCell);
    QCOMPARE(cells[before].date(), QDate(year, month, 1));
    for (int i = 0; i < cells.size(); ++i) {
        QCOMPARE(cells[i].date().dayOfWeek(), i % 7 + 1); // Monday first, consecutive days
        const LunarDate lunar = LunarUtil::solarToLunar(cells[i].year, cells[i].month, cells[i].day);
        QCOMPARE(cells[i].lunarDate, lunar);
    }
}

void TstCalendarModel::rangeEnds()
{
    // Both ends are out of range, and so is the last day of December 2055.
    const QList<DateModel> first =
        DateUtil::initCalendarForMonthView(1971, 1, {}, QDate(1971, 1, 1), QDate(2055, 12, 30), 0);
    // January 1971 begins on a Friday, so the 1st is cell 4 and the last day of 1970 is cell 3.
    QCOMPARE(first[3].date(), QDate(1970, 12, 31));
    QVERIFY(!first[3].isInRange);
    QCOMPARE(first[4].date(), QDate(1971, 1, 1));
    QVERIFY(!first[4].isInRange);
    QVERIFY(first[5].isInRange);
    const QList<DateModel> last =
        DateUtil::initCalendarForMonthView(2055, 12, {}, QDate(1971, 1, 1), QDate(2055, 12, 30), 0);
    // December 2055 begins on a Wednesday, with two cells before it, so the 29th is cell 2 + 28 =
    // 30.
    QCOMPARE(last[30].date(), QDate(2055, 12, 29));
    QVERIFY(last[30].isInRange);
    QVERIFY(!last[31].isInRange); // 30th, the last selectable day itself
    QVERIFY(!last[32].isInRange);
    QVERIFY(!last[33].isInRange); // 2056-01-01
}

void TstCalendarModel::offsetPushesFirstRow()
{
    // An offset of 7 moves the 1st a row down: the first row produces no
    // cells and the grid still ends with 42.
    const QList<DateModel> cells =
        DateUtil::initCalendarForMonthView(2024, 4, {}, QDate(1971, 1, 1), QDate(2055, 12, 30), 7);
    QCOMPARE(cells.size(), 42);
    QCOMPARE(cells.first().date(), QDate(2024, 4, 1));
    // Counted from one: the month starts on a Monday, which gives 1, and the offset adds 7. The
    // day within the month, here the 20th, plays no part.
    QCOMPARE(DateUtil::getIndexOfFirstDayInMonth(QDate(2024, 4, 20), 7), 8);
}

void TstCalendarModel::dayEquality()
{
    DateModel a = DateModel::fromDate(QDate(2024, 2, 10));
    DateModel b = DateModel::of(2024, 2, 10);
    // The flags are set on one record to show that equality and hash look at the day and not at
    // its state. Were the hash to differ, the set below would not find the equal day.
    b.isSelected = false;
    b.isInRange = true;
    QCOMPARE(a, b);
    QCOMPARE(qHash(a), qHash(b));
    QVERIFY(!(a == DateModel::of(2024, 2, 11)));
    QSet<DateModel> set{a};
    QVERIFY(set.contains(b));
    // The month cache finds a month by any record of its 1st.
    CacheData::getInstance().put(DateModel::of(2031, 5, 1), {DateModel::of(2031, 4, 28)});
    QVERIFY(CacheData::getInstance().contains(DateModel::fromDate(QDate(2031, 5, 1))));
    QVERIFY(!CacheData::getInstance().contains(DateModel::of(2031, 6, 1)));
    QVERIFY(DateModel::of(2024, 2, 9).isBefore(a));
    // Strictly before: a day is not before itself.
    QVERIFY(!a.isBefore(b));
    QCOMPARE(toString(CalendarSelectedMode::mutltiStartToEndSelect),
             QStringLiteral("CalendarSelectedMode.mutltiStartToEndSelect"));
}

void TstCalendarModel::controllerMonths()
{
    FakeClock clock(QDateTime(QDate(2024, 2, 6), QTime(12, 0)).toMSecsSinceEpoch());
    clock.install();
    CalendarController controller(DateModel::fromDate(QDate(2024, 2, 6)));
    const QList<DateModel> &months = controller.monthList();
    // 85 years from 1971 to 2055, 12 months each.
    QCOMPARE(months.size(), 1020);
    QCOMPARE(months.first(), DateModel::of(1971, 1));
    QCOMPARE(months.last(), DateModel::of(2055, 12));
    // January 1971 is page 0, so February 2024 is 53 * 12 + 1 = 637.
    QCOMPARE(controller.monthController()->initialPage(), (2024 - 1971) * 12 + 1);
    QCOMPARE(controller.indexOfMonth(2056, 1), -1);
    // Month 13 is not carried over into January of the next year.
    QCOMPARE(controller.indexOfMonth(2024, 13), -1);
    QCOMPARE(controller.calendarConfiguration()->minSelectDate, DateModel::of(1971, 1, 1));
    QCOMPARE(controller.calendarConfiguration()->maxSelectDate, DateModel::of(2055, 12, 30));

    // The logic is the one instance and shares the configuration's selected set.
    CalendarLogic *logic = controller.calendarLogic();
    QCOMPARE(logic, &CalendarLogic::instance());
    QCOMPARE(logic->selectedSet(), controller.calendarConfiguration()->defaultSelectedDateList);
    CalendarController second(DateModel::of(2030, 1, 1));
    QCOMPARE(second.calendarLogic(), logic);
    // Making the second controller has moved the selected day of the shared logic, which the first
    // controller sees too.
    QCOMPARE(logic->selectDateModel(), DateModel::of(2030, 1, 1));

    // Without a pager nothing moves.
    controller.moveToNextMonth();
    controller.moveToCalendar(2030, 5);
    QCOMPARE(controller.monthController()->page(), (2024 - 1971) * 12 + 1);
    // The fake clock is a local variable, so the global pointer to it must be cleared before it
    // goes out of scope.
    Clock::setInstance(nullptr);
}

void TstCalendarModel::initDataHeight()
{
    // The first height is that of the current month: May 2021 needs 6 rows.
    FakeClock clock(QDateTime(QDate(2021, 5, 20), QTime(9, 0)).toMSecsSinceEpoch());
    clock.install();
    CalendarController controller(DateModel::fromDate(QDate(2021, 5, 20)));
    CalendarLogic &logic = *controller.calendarLogic();
    logic.initData(controller.calendarConfiguration(), {}, {}, CalendarSizes{{}, {}, 135, 4});
    // Six rows of 135 with five gaps of 4 between them: 810 + 20 = 830.
    QCOMPARE(logic.totalHeight(), 135.0 * 6 + 4 * 5);
    QCOMPARE(logic.lastClickDateModel(), DateModel::of(2021, 5, 20));
    QVERIFY(logic.lastClickDateModel().isSelected);
    QCOMPARE(logic.selectDateModel(), DateModel::of(2021, 5, 20));
    QVERIFY(logic.expandStatus());
    Clock::setInstance(nullptr);
}

// Nothing here needs a window, so the test runs without a GUI application or a display.
QTEST_GUILESS_MAIN(TstCalendarModel)
#include "tst_calendar_model.moc"
