/*
 * Pins down which years, months, days, hours and minutes the pickers offer, and how a change in
 * one column moves the chosen date and time. Most tests are table driven: a _data function fills
 * rows, and the function of the same name without the suffix runs once for each. The current time
 * is passed in as a fixed value, so results don't depend on the day of the run. The date tests
 * share the default range taken at 1 June 2026, and the time tests turn optional ends into
 * TimeBounds before asking for hours or minutes. Local times rely on the time zone checked at the
 * start.
 */
#include "utils/picker_ranges.h"

#include <QTest>

using namespace PickerRanges;
using F = DatePickerField;

namespace {

// Both ends are included, and a start above the end gives an empty list.
QList<int> span(int from, int to)
{
    QList<int> out;
    for (int i = from; i <= to; ++i)
        out.append(i);
    return out;
}

// The default time of 10:20:30.400 has no zero part, so a change that drops seconds or
// milliseconds fails the time comparisons.
QDateTime at(int y, int mo, int d, int h = 10, int mi = 20, int s = 30, int ms = 400)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

// Gives an end of a time range on 10 May 2024, with seconds and milliseconds at zero. It returns
// an optional so that rows can mix it with an open end.
std::optional<QDateTime> clock(int h, int mi)
{
    return at(2024, 5, 10, h, mi, 0, 0);
}

} // namespace

// The test tables store these types in QVariant. The declarations must stand at global scope and
// before the first addColumn or QFETCH that uses the types.
Q_DECLARE_METATYPE(QList<DatePickerField>)
Q_DECLARE_METATYPE(std::optional<QDateTime>)

class TestPickerRanges : public QObject
{
    Q_OBJECT
private slots:
    // The zone has to be set in the environment before the program starts. If this check fails, Qt
    // Test runs none of the test functions, so a wrong zone shows up as one clear failure.
    void initTestCase() { QCOMPARE(qgetenv("TZ"), QByteArray("Asia/Shanghai")); }

    void fieldOrder_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QList<DatePickerField>>("order");
        const QList<F> mdy{F::month, F::day, F::year};
        const QList<F> ymd{F::year, F::month, F::day};
        const QList<F> dmy{F::day, F::month, F::year};
        QTest::newRow("en_US") << "en_US" << mdy;
        // The country decides, not the language: Spanish in the US gets month, day, year.
        QTest::newRow("es_US goes by the country") << "es_US" << mdy;
        QTest::newRow("zh_CN") << "zh_CN" << ymd;
        QTest::newRow("zh_TW") << "zh_TW" << ymd;
        QTest::newRow("ko_KR") << "ko_KR" << ymd;
        QTest::newRow("ja_JP") << "ja_JP" << ymd;
        QTest::newRow("en_GB") << "en_GB" << dmy;
        QTest::newRow("old Hebrew code") << "iw_IL" << dmy;
        // An empty string stands for no locale at all and becomes nullopt in the test, which gives
        // day, month, year.
        QTest::newRow("no locale") << QString() << dmy;
    }
    void fieldOrder()
    {
        QFETCH(QString, locale);
        QFETCH(QList<DatePickerField>, order);
        const auto given = locale.isEmpty() ? std::nullopt : std::optional<QLocale>(QLocale(locale));
        QCOMPARE(getDateOrderFromLocale(given), order);
        // This doesn't depend on the row: the locale used for display must give year, month, day.
        QCOMPARE(getDateOrderFromLocale(displayLocale()), (QList<F>{F::year, F::month, F::day}));
    }

    // The default range depends on "now"; the months of its first and last
    // year follow its ends, both of which are inside the range.
    void monthsOffered_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<int>("year");
        QTest::addColumn<QList<int>>("months");
        // This range runs from 26 June 1926 to 26 May 2051, so its first year offers months 6 to
        // 12 and its last year 1 to 5. The December range runs from 7 January 1927 to 7 December
        // 2051, so both its end years are full.
        const DateRange june = defaultDateRange(at(2026, 6, 1));
        const DateRange december = defaultDateRange(at(2026, 12, 13));
        const QDateTime scheduleStart = at(2020, 1, 1, 0, 0, 0, 0);
        const QDateTime scheduleEnd = at(2030, 12, 31, 0, 0, 0, 0);
        QTest::newRow("first year from its month") << june.startDate << june.endDate << 1926 << span(6, 12);
        QTest::newRow("last year up to its month") << june.startDate << june.endDate << 2051 << span(1, 5);
        QTest::newRow("year between") << june.startDate << june.endDate << 1990 << span(1, 12);
        QTest::newRow("first year starting in January")
            << december.startDate << december.endDate << 1927 << span(1, 12);
        QTest::newRow("last year ending in December") << december.startDate << december.endDate << 2051 << span(1, 12);
        QTest::newRow("schedule 2020") << scheduleStart << scheduleEnd << 2020 << span(1, 12);
        QTest::newRow("schedule 2030") << scheduleStart << scheduleEnd << 2030 << span(1, 12);
        // With both ends in the same year, the two limits apply together: March to August gives 3
        // to 8.
        QTest::newRow("range inside one year") << at(2024, 3, 1) << at(2024, 8, 1) << 2024 << span(3, 8);
    }
    void monthsOffered()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(int, year);
        QFETCH(QList<int>, months);
        // Only the year of the first date counts. 15 July 2051 lies past the end of the June
        // range, and months 1 to 5 are still offered.
        QCOMPARE(monthsInYear(QDate(year, 7, 15), start.date(), end.date()), months);
    }

    void defaultRange_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        // The ends are 100 and 25 years of 365 days away. 36500 days back pass 25 leap days, which
        // moves the start from 1 to 26 June 1926. 9125 days ahead pass 6, which moves the end from
        // 1 June to 26 May 2051.
        QTest::newRow("1 June 2026") << at(2026, 6, 1) << QDate(1926, 6, 26) << QDate(2051, 5, 26);
        // The same 25 days carry the start from 13 December 1926 over New Year, so the first year
        // offered is 1927.
        QTest::newRow("13 December 2026") << at(2026, 12, 13) << QDate(1927, 1, 7) << QDate(2051, 12, 7);
    }
    void defaultRange()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        const DateRange r = defaultDateRange(now);
        QCOMPARE(r.startDate.date(), start);
        QCOMPARE(r.endDate.date(), end);
        QCOMPARE(r.startDate.time(), now.time());
        // currentYear returns the year itself when it lies in the range and 0 when it is even one
        // year outside, so 0 means that there is no current year to show.
        QCOMPARE(currentYear(now.date().year(), start.year(), end.year()), now.date().year());
        QCOMPARE(currentYear(start.year() - 1, start.year(), end.year()), 0);
        QCOMPARE(currentYear(end.year() + 1, start.year(), end.year()), 0);
    }

    void daysInMonth_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("days");
        QTest::newRow("February of a leap year") << 2 << 2024 << 29;
        QTest::newRow("February") << 2 << 2023 << 28;
        // A century is a leap year only if 400 divides it: 1900 has 28 days in February and 2000
        // has 29.
        QTest::newRow("February 1900") << 2 << 1900 << 28;
        QTest::newRow("February 2000") << 2 << 2000 << 29;
        QTest::newRow("April") << 4 << 2024 << 30;
        QTest::newRow("December") << 12 << 2024 << 31;
    }
    void daysInMonth()
    {
        QFETCH(int, month);
        QFETCH(int, year);
        QFETCH(int, days);
        QCOMPARE(getDaysInMonth(month, year), days);
    }

    // Every change keeps the time of day and never rolls into another month.
    void dateChanges_data()
    {
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QChar>("column");
        QTest::addColumn<int>("value");
        QTest::addColumn<QDate>("to");
        // 2023 has no 29 February, so the day is cut to 28 instead of rolling over to 1 March.
        QTest::newRow("year keeps month, clamps day") << at(2024, 2, 29) << QChar('y') << 2023 << QDate(2023, 2, 28);
        // The day number is kept, not its place at the end of the month: 28 February stays the
        // 28th although 2024 has a 29th.
        QTest::newRow("year to a leap year") << at(2023, 2, 28) << QChar('y') << 2024 << QDate(2024, 2, 28);
        QTest::newRow("year keeps 31st") << at(2024, 1, 31) << QChar('y') << 1990 << QDate(1990, 1, 31);
        // 1926 offers June to December only, so March moves to June and the day stays 10. The
        // range limits the month here, not the day: the range itself starts on 26 June.
        QTest::newRow("first year lacks the month") << at(2030, 3, 10) << QChar('y') << 1926 << QDate(1926, 6, 10);
        // 2051 ends with May, so December becomes May. May has 31 days, so the 31st is kept.
        QTest::newRow("last year lacks the month") << at(2030, 12, 31) << QChar('y') << 2051 << QDate(2051, 5, 31);
        QTest::newRow("month clamps day") << at(2024, 5, 31) << QChar('m') << 6 << QDate(2024, 6, 30);
        QTest::newRow("month to February") << at(2023, 1, 30) << QChar('m') << 2 << QDate(2023, 2, 28);
        QTest::newRow("month keeps day") << at(2024, 5, 15) << QChar('m') << 11 << QDate(2024, 11, 15);
        QTest::newRow("day") << at(2024, 2, 1) << QChar('d') << 29 << QDate(2024, 2, 29);
    }
    void dateChanges()
    {
        QFETCH(QDateTime, from);
        QFETCH(QChar, column);
        QFETCH(int, value);
        QFETCH(QDate, to);
        const DateRange range = defaultDateRange(at(2026, 6, 1));
        const QDate start = range.startDate.date();
        const QDate end = range.endDate.date();
        QDateTime got;
        // Only the change of year needs the range, because a new year may lack the chosen month.
        // The month and day changes work from the date alone, and any column other than y and m
        // means the day.
        if (column == u'y')
            got = withYear(from, value, start, end);
        else if (column == u'm')
            got = withMonth(from, value);
        else
            got = withDay(from, value);
        QCOMPARE(got.date(), to);
        QCOMPARE(got.time(), from.time());
    }

    void clampDateToRange_data()
    {
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDate>("to");
        QTest::newRow("inside") << at(2024, 2, 29) << QDate(2024, 2, 29);
        // The steps run year, month, day: 1900 becomes 1926, March becomes June, and 31 is cut to
        // 30 because June is shorter.
        QTest::newRow("before the first year") << at(1900, 3, 31) << QDate(1926, 6, 30);
        // The year is already the first one, so just the month moves, from February to June.
        QTest::newRow("before the first month") << at(1926, 2, 3) << QDate(1926, 6, 3);
        QTest::newRow("after the last year") << at(2100, 12, 31) << QDate(2051, 5, 31);
    }
    void clampDateToRange()
    {
        QFETCH(QDateTime, from);
        QFETCH(QDate, to);
        const DateRange range = defaultDateRange(at(2026, 6, 1));
        const QDateTime got = clampDate(from, range.startDate.date(), range.endDate.date());
        QCOMPARE(got.date(), to);
        QCOMPARE(got.time(), from.time());
    }

    // The plan dialog passes a time slot less one hour at both ends.
    void timesOffered_data()
    {
        // An hour is offered when it lies after the start's hour and up to the end's hour: 8:00
        // and 11:00 give 9, 10 and 11. The start's minute limits the first offered hour, and the
        // end's minute limits the last.
        QTest::addColumn<std::optional<QDateTime>>("start");
        QTest::addColumn<std::optional<QDateTime>>("end");
        QTest::addColumn<QList<int>>("hours");
        QTest::addColumn<int>("hour");
        QTest::addColumn<QList<int>>("minutes");
        const std::optional<QDateTime> none;
        QTest::newRow("no range: 1 to 24") << none << none << span(1, 24) << 5 << span(0, 59);
        // Hours are listed as 1 to 24, but a time holds midnight as 0. Asking for the minutes of
        // hour 0 must therefore work like asking for 24.
        QTest::newRow("no range: hour 0 is the last item") << none << none << span(1, 24) << 0 << span(0, 59);
        QTest::newRow("slot 09:00-12:00") << clock(8, 0) << clock(11, 0) << span(9, 11) << 9 << span(0, 59);
        QTest::newRow("slot from 09:30: its first hour")
            << clock(8, 30) << clock(11, 0) << span(9, 11) << 9 << span(30, 59);
        QTest::newRow("slot 09:30-12:00: hour between")
            << clock(8, 30) << clock(11, 0) << span(9, 11) << 10 << span(0, 59);
        // An end minute of 0 sets no limit, so the last hour keeps its 60 minutes.
        QTest::newRow("slot 09:30-12:00: last hour")
            << clock(8, 30) << clock(11, 0) << span(9, 11) << 11 << span(0, 59);
        // The end minute itself is left out: 15 gives 0 to 14. Hours before the last are not cut.
        QTest::newRow("end minute: last hour") << clock(8, 0) << clock(11, 15) << span(9, 11) << 11 << span(0, 14);
        QTest::newRow("end minute: hour between") << clock(8, 0) << clock(11, 15) << span(9, 11) << 10 << span(0, 59);
        // Hour 9 is both first and last, so both limits apply: from 10 up to, but without, 40.
        QTest::newRow("one hour, both minutes") << clock(8, 10) << clock(9, 40) << span(9, 9) << 9 << span(10, 39);
        // The minutes would have to start at 30 and stop before 15, so the list is empty while the
        // hour is still offered.
        QTest::newRow("no minute left") << clock(8, 30) << clock(9, 15) << span(9, 9) << 9 << QList<int>();
        // The first hour would be 13 and the last 11, so no hour is left. Hour 12 is neither of
        // them, and its minutes stay unlimited.
        QTest::newRow("no hour left") << clock(12, 0) << clock(11, 0) << QList<int>() << 12 << span(0, 59);
        QTest::newRow("start only, up to 0 o'clock") << clock(21, 45) << none << span(22, 24) << 0 << span(0, 59);
    }
    void timesOffered()
    {
        QFETCH(std::optional<QDateTime>, start);
        QFETCH(std::optional<QDateTime>, end);
        QFETCH(QList<int>, hours);
        QFETCH(int, hour);
        QFETCH(QList<int>, minutes);
        const TimeBounds b = TimeBounds::from(start, end);
        QCOMPARE(hoursOffered(b), hours);
        QCOMPARE(minutesOffered(b, hour), minutes);
    }

    void minuteStep()
    {
        const TimeBounds b = TimeBounds::from(clock(8, 30), std::nullopt);
        // With a step of 15 the first hour still starts at the start minute, so 0 and 15 are
        // missing. Without a step argument, as in the table above, each minute is listed.
        QCOMPARE(minutesOffered(b, 9, 15), (QList<int>{30, 45}));
        QCOMPARE(minutesOffered(b, 10, 15), (QList<int>{0, 15, 30, 45}));
    }

    void timeChanges_data()
    {
        QTest::addColumn<std::optional<QDateTime>>("start");
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QChar>("column");
        QTest::addColumn<int>("value");
        QTest::addColumn<QDateTime>("to");
        const std::optional<QDateTime> none;
        QTest::newRow("hour keeps minute")
            << none << at(2024, 5, 10, 9, 5) << QChar('h') << 14 << at(2024, 5, 10, 14, 5);
        // Hour 24 is the end of the chosen day, so the date moves on: 9:05 on 10 May becomes 0:05
        // on 11 May.
        QTest::newRow("hour 24 is 0 o'clock of the next day")
            << none << at(2024, 5, 10, 9, 5) << QChar('h') << 24 << at(2024, 5, 11, 0, 5);
        QTest::newRow("hour between keeps an early minute")
            << clock(8, 30) << at(2024, 5, 10, 9, 35) << QChar('h') << 10 << at(2024, 5, 10, 10, 35);
        // Hour 9 is the first offered and starts at minute 30, so 10:05 becomes 9:30, not 9:05.
        QTest::newRow("to the first hour lifts the minute")
            << clock(8, 30) << at(2024, 5, 10, 10, 5) << QChar('h') << 9 << at(2024, 5, 10, 9, 30);
        QTest::newRow("minute") << clock(8, 30) << at(2024, 5, 10, 9, 30) << QChar('m') << 35 << at(2024, 5, 10, 9, 35);
    }
    void timeChanges()
    {
        QFETCH(std::optional<QDateTime>, start);
        QFETCH(QDateTime, from);
        QFETCH(QChar, column);
        QFETCH(int, value);
        QFETCH(QDateTime, to);
        const TimeBounds b = TimeBounds::from(start, std::nullopt);
        // Here m means minute, while in the date table it means month. withMinute takes no bounds,
        // so it sets the value as given.
        const QDateTime got = column == u'h' ? withHour(from, value, b) : withMinute(from, value);
        QCOMPARE(got, to);
    }

    void clampTimeToBounds_data()
    {
        QTest::addColumn<std::optional<QDateTime>>("start");
        QTest::addColumn<std::optional<QDateTime>>("end");
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        const std::optional<QDateTime> none;
        // Hour 0 counts as the offered 24, but the clamp leaves the date alone, unlike picking
        // hour 24.
        QTest::newRow("0:30 stays on its day") << none << none << at(2024, 5, 10, 0, 30) << at(2024, 5, 10, 0, 30);
        // The hour rises from 7 to 9, the first one offered, and the minute 10 is kept because the
        // start minute is 0.
        QTest::newRow("before the slot") << clock(8, 0) << clock(11, 0) << at(2024, 5, 10, 7, 10)
                                         << at(2024, 5, 10, 9, 10);
        QTest::newRow("before the start minute")
            << clock(8, 30) << clock(11, 0) << at(2024, 5, 10, 9, 10) << at(2024, 5, 10, 9, 30);
        // The hour falls from 13 to 11, and there minute 50 is cut to 14, the last one before the
        // end minute 15.
        QTest::newRow("after the slot") << clock(8, 0) << clock(11, 15) << at(2024, 5, 10, 13, 50)
                                        << at(2024, 5, 10, 11, 14);
        // With no hour to move to, the time comes back unchanged.
        QTest::newRow("no hour offered: kept")
            << clock(12, 0) << clock(11, 0) << at(2024, 5, 10, 7, 10) << at(2024, 5, 10, 7, 10);
    }
    void clampTimeToBounds()
    {
        QFETCH(std::optional<QDateTime>, start);
        QFETCH(std::optional<QDateTime>, end);
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QCOMPARE(clampTime(from, TimeBounds::from(start, end)), to);
    }

    void timeText_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<QString>("text");
        // Both numbers are padded to two digits, with a space on each side of the colon. Midnight
        // reads 00 here, not 24.
        QTest::newRow("padded") << 9 << 5 << "09 : 05";
        QTest::newRow("midnight") << 0 << 0 << "00 : 00";
        QTest::newRow("two digits") << 23 << 59 << "23 : 59";
    }
    void timeText()
    {
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(QString, text);
        QCOMPARE(getString(hour, minute), text);
    }
};

QTEST_GUILESS_MAIN(TestPickerRanges)
#include "tst_picker_ranges.moc"
