/*
 * Checks the conversion from Gregorian to lunar dates at three levels: the packed tables, chosen
 * dates with their texts, and then every day in the span of a reference file. A converted date is
 * four numbers, the lunar year, month, day and a leap flag, and numToChinese takes the last three.
 * The tables start at different years, 1887 and 1900, so each index is a year less its own table's
 * start.
 */
#include "calendar_fixtures.h"
#include "custom_calendar/utils/lunar_util.h"

#include <QTest>

class TstLunarUtil : public QObject
{
    Q_OBJECT

private slots:
    void derivedTables();
    void solarToLunar_data();
    void solarToLunar();
    void dayTexts_data();
    void dayTexts();
    void twelfthMonthAndDayNumbers();
    void everyDayAgainstReference();
};

void TstLunarUtil::derivedTables()
{
    // SOLAR is derived from the month lengths: its telling entries and the
    // range of new-year dates show a slip in either table.
    const auto &solar = LunarUtil::SOLAR();
    // Element 0 holds the base year, not a date, so a year's entry sits at the year less 1887 and
    // the loop below starts at 1.
    QCOMPARE(solar[0], 1887);
    // An entry packs a date as year * 512 + month * 32 + day: 1888 * 512 + 2 * 32 + 12 = 966732.
    QCOMPARE(solar[1], 966732);            // 1888-02-12
    QCOMPARE(solar[1971 - 1887], 1009211); // 1971-01-27
    QCOMPARE(solar[2024 - 1887], 1036362); // 2024-02-10
    QCOMPARE(solar[2111 - 1887], 1080904); // 2111-02-08
    for (int i = 1; i < LunarUtil::kYearCount; ++i) {
        // The low nine bits hold month and day, so 21 January is 53 and 20 February is 84, the
        // bounds a new year must keep.
        const int md = solar[i] & 0x1FF;
        QVERIFY2(md >= 1 * 32 + 21 && md <= 2 * 32 + 20, qPrintable(QString::number(1887 + i)));
    }
    const auto &info = LunarUtil::LUNAR_INFO();
    QCOMPARE(info[0], 0x84B6BF);
    QCOMPARE(info[1], 0x04AE53);
    QCOMPARE(info[2], 0x0A5748);
    QCOMPARE(info[3], 0x5526BD);
    // Without its low seven bits an entry must equal the month lengths of the other table for the
    // same year: index 156 here, 169 there.
    QCOMPARE(info[2056 - 1900] >> 7, LunarUtil::LUNAR_MONTH_DAYS[2056 - 1887]);
}

void TstLunarUtil::solarToLunar_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QList<int>>("lunar");
    QTest::addColumn<QString>("text");
    QTest::newRow("new year 2024") << QDate(2024, 2, 10) << QList<int>{2024, 1, 1, 0} << "春节";
    QTest::newRow("eve 2024") << QDate(2024, 2, 9) << QList<int>{2023, 12, 30, 0} << "三十";
    QTest::newRow("eve - 1") << QDate(2024, 2, 8) << QList<int>{2023, 12, 29, 0} << "廿九";
    QTest::newRow("leap 2nd, day 1") << QDate(2023, 3, 22) << QList<int>{2023, 2, 1, 1} << "闰二月";
    QTest::newRow("leap 2nd, last") << QDate(2023, 4, 19) << QList<int>{2023, 2, 29, 1} << "廿九";
    QTest::newRow("after leap") << QDate(2023, 4, 20) << QList<int>{2023, 3, 1, 0} << "三月";
    QTest::newRow("leap 6th") << QDate(2025, 7, 25) << QList<int>{2025, 6, 1, 1} << "闰六月";
    QTest::newRow("leap 11th") << QDate(2033, 12, 22) << QList<int>{2033, 11, 1, 1} << "闰冬月";
    // The new year of 1971 falls on 27 January, so 1 January still belongs to lunar 1970: 26 days
    // before it, in a month of 30, is day 5.
    QTest::newRow("January before new year") << QDate(1971, 1, 1) << QList<int>{1970, 12, 5, 0} << "初五";
    QTest::newRow("first covered") << QDate(1888, 2, 12) << QList<int>{1888, 1, 1, 0} << "春节";
    QTest::newRow("last covered") << QDate(2111, 12, 31) << QList<int>{2111, 12, 1, 0} << "腊月";
    // A date outside the tables gives four zeros, and zeros give an empty text.
    QTest::newRow("before tables") << QDate(1888, 2, 11) << QList<int>{0, 0, 0, 0} << "";
    QTest::newRow("after tables") << QDate(2112, 1, 1) << QList<int>{0, 0, 0, 0} << "";
}

void TstLunarUtil::solarToLunar()
{
    QFETCH(QDate, date);
    QFETCH(QList<int>, lunar);
    QFETCH(QString, text);
    const LunarDate got = LunarUtil::solarToLunar(date.year(), date.month(), date.day());
    QCOMPARE((QList<int>{got[0], got[1], got[2], got[3]}), lunar);
    QCOMPARE(LunarUtil::numToChinese(got[1], got[2], got[3]), text);
}

void TstLunarUtil::dayTexts_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("leap");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("dateLine"); // as the day panel names month and day
    QTest::newRow("11th month") << 11 << 1 << 0 << "冬月"
                                << "冬月初一";
    QTest::newRow("12th month") << 12 << 1 << 0 << "腊月"
                                << "腊月初一";
    // The two columns part on day 1: the short text gives the month's name, or 春节 for the first
    // month, while the date line spells out month and day.
    QTest::newRow("first month") << 1 << 1 << 0 << "春节"
                                 << "正月初一";
    QTest::newRow("leap month") << 6 << 1 << 1 << "闰六月"
                                << "闰六月初一";
    QTest::newRow("10") << 8 << 10 << 0 << "初十"
                        << "八月初十";
    QTest::newRow("15") << 8 << 15 << 0 << "十五"
                        << "八月十五";
    QTest::newRow("20") << 3 << 20 << 0 << "二十"
                        << "三月二十";
    QTest::newRow("21") << 3 << 21 << 0 << "廿一"
                        << "三月廿一";
    QTest::newRow("30") << 3 << 30 << 0 << "三十"
                        << "三月三十";
}

void TstLunarUtil::dayTexts()
{
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(int, leap);
    QFETCH(QString, text);
    QFETCH(QString, dateLine);
    QCOMPARE(LunarUtil::numToChinese(month, day, leap), text);
    QCOMPARE(LunarUtil::lunarMonthName(month, leap) + LunarUtil::lunarDayName(day), dateLine);
}

void TstLunarUtil::twelfthMonthAndDayNumbers()
{
    QCOMPARE(LunarUtil::daysInLunarMonth(2023), 30); // leap year: the 13th month's bit
    QCOMPARE(LunarUtil::daysInLunarMonth(2024), 29);
    QCOMPARE(LunarUtil::daysInLunarMonth(2025), 29);
    QCOMPARE(LunarUtil::daysInLunarMonth(1899), 0);
    // solarToInt counts days, so differences test its leap rule: 2000 has a 29 February, 1900 has
    // none. Lunar 2023, with its leap month, is 384 days long.
    QCOMPARE(LunarUtil::solarToInt(2000, 3, 1) - LunarUtil::solarToInt(2000, 2, 29), 1);
    QCOMPARE(LunarUtil::solarToInt(2024, 2, 10) - LunarUtil::solarToInt(2023, 1, 22), 384);
    QCOMPARE(LunarUtil::solarToInt(1900, 3, 1) - LunarUtil::solarToInt(1900, 2, 28), 1);

    // The twelfth month's length (read from the other table) is that of the
    // month the conversion walks on the eve of every new year.
    for (int y = 1900; y < 2099; ++y) {
        // The eve is the day before the next year's first day, so the entry for y + 1 is unpacked.
        // For y = 2023, 1036362 gives 2024-02-10 and the eve is 9 February.
        const int packed = LunarUtil::SOLAR()[y + 1 - LunarUtil::kBaseYear];
        const QDate eve = QDate(packed >> 9, (packed >> 5) & 0xF, packed & 0x1F).addDays(-1);
        const LunarDate d = LunarUtil::solarToLunar(eve.year(), eve.month(), eve.day());
        QCOMPARE(d[1], 12);
        QVERIFY2(d[2] == LunarUtil::daysInLunarMonth(y), qPrintable(QString::number(y)));
    }
}

void TstLunarUtil::everyDayAgainstReference()
{
    // Every day the calendar can show, against the published table. Where a
    // new moon falls minutes after Beijing midnight the table and the
    // ephemeris disagree (1978-09-02/03, see the data file): the program
    // follows the ephemeris there, and only there.
    const CalendarFixtures::LunarMonths months =
        CalendarFixtures::lunarMonths(CalendarFixtures::dataPath(QStringLiteral("lunar_months.txt")));
    QVERIFY(months.table.size() > 1000);
    const QDate from = months.table.first().first, to = months.table.last().first;
    QVERIFY(from <= QDate(1970, 12, 22) && to >= QDate(2056, 1, 10));
    QStringList followsEphemeris;
    // The last start date closes the final month and is left out, since nothing in the table says
    // how long the month it opens is.
    for (QDate d = from; d < to; d = d.addDays(1)) {
        const LunarDate got = LunarUtil::solarToLunar(d.year(), d.month(), d.day());
        const auto table = CalendarFixtures::lunarDateIn(months.table, d);
        const auto ephemeris = CalendarFixtures::lunarDateIn(months.ephemeris, d);
        if (got == table)
            continue;
        // A day that matches only the ephemeris is noted and judged after the loop; one that
        // matches neither ends the test at once.
        if (got == ephemeris) {
            followsEphemeris.append(d.toString(Qt::ISODate));
            continue;
        }
        QFAIL(qPrintable(QStringLiteral("%1: got %2-%3-%4 leap %5, reference %6-%7-%8 leap %9")
                             .arg(d.toString(Qt::ISODate))
                             .arg(got[0])
                             .arg(got[1])
                             .arg(got[2])
                             .arg(got[3])
                             .arg(table[0])
                             .arg(table[1])
                             .arg(table[2])
                             .arg(table[3])));
    }
    // The eighth month of 1978: a day earlier in the table than in the sky.
    QCOMPARE(followsEphemeris.first(), QStringLiteral("1978-09-02"));
    QCOMPARE(followsEphemeris.last(), QStringLiteral("1978-10-01"));
    // From 2 September to 1 October is 30 days, so the count shows an unbroken run with no day
    // outside it.
    QCOMPARE(followsEphemeris.size(), 30);
}

QTEST_GUILESS_MAIN(TstLunarUtil)
#include "tst_lunar_util.moc"
