/*
 * Checks the festival and solar term look-ups against fixed dates, both directly and through the
 * one label a day shows. Data rows feed a date or year to a test function, which compares a
 * DateModel text or a LunarUtil result with the expected string. The year caches outlast a single
 * test, so the caching test uses a year that the other tests leave alone.
 */
#include "custom_calendar/model/date_model.h"
#include "custom_calendar/utils/lunar_util.h"

#include <QTest>

class TstFestivals : public QObject
{
    Q_OBJECT

private slots:
    void dayLabel_data();
    void dayLabel();
    void specialFestivals_data();
    void specialFestivals();
    void keysAndLookUps();
    void yearsCachedOnce();
};

void TstFestivals::dayLabel_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("label");
    // A solar term wins over every festival, a Gregorian over a traditional one.
    QTest::newRow("雨水 on 春节") << QDate(2015, 2, 19) << "雨水";
    QTest::newRow("国庆节 on 中秋") << QDate(2020, 10, 1) << "国庆节";
    QTest::newRow("情人节 on 春节") << QDate(2010, 2, 14) << "情人节";
    // June 1992 opens on a Monday, so its third Sunday is the 21st, the day the term falls on as
    // well.
    QTest::newRow("夏至 on 父亲节") << QDate(1992, 6, 21) << "夏至";
    QTest::newRow("谷雨 on 3rd month day 1") << QDate(2023, 4, 20) << "谷雨";
    QTest::newRow("立春 on the eve") << QDate(1981, 2, 4) << "立春";
    // The eve: the last day of the twelfth month, of 30 or of 29 days.
    QTest::newRow("除夕, 30-day month") << QDate(2024, 2, 9) << "除夕";
    // Here day 29 is plain, as the month has 30 days; in the 29-day month of 2026 below the same
    // day number is the eve.
    QTest::newRow("day before it") << QDate(2024, 2, 8) << "廿九";
    QTest::newRow("春节 2024") << QDate(2024, 2, 10) << "春节";
    QTest::newRow("除夕, 29-day month") << QDate(2026, 2, 16) << "除夕";
    QTest::newRow("春节 2026") << QDate(2026, 2, 17) << "春节";
    QTest::newRow("元宵") << QDate(2024, 2, 24) << "元宵";
    QTest::newRow("端午") << QDate(2009, 5, 28) << "端午";
    // Festivals fall in ordinary months only: day 5 of a leap 5th month is plain.
    QTest::newRow("leap 5th month, day 5") << QDate(2009, 6, 27) << "初五";
    QTest::newRow("leap 6th month, day 15") << QDate(2025, 8, 8) << "十五";
    // Day 1 shows the month's name in place of its number, with 闰 in front for a leap month.
    QTest::newRow("leap 6th month, day 1") << QDate(2025, 7, 25) << "闰六月";
    QTest::newRow("七夕 after a leap month") << QDate(2025, 8, 29) << "七夕";
    QTest::newRow("消权日") << QDate(2024, 3, 15) << "消权日";
    QTest::newRow("plain lunar day") << QDate(2024, 3, 16) << "初七";
    QTest::newRow("母亲节 2024") << QDate(2024, 5, 12) << "母亲节";
    QTest::newRow("父亲节 2024") << QDate(2024, 6, 16) << "父亲节";
    QTest::newRow("感恩节 2024") << QDate(2024, 11, 28) << "感恩节";
    // This is the first Sunday of May, which must not count; the term of that day shows instead.
    QTest::newRow("a week before 母亲节") << QDate(2024, 5, 5) << "立夏";
}

void TstFestivals::dayLabel()
{
    QFETCH(QDate, date);
    QFETCH(QString, label);
    QCOMPARE(DateModel::fromDate(date).lunarString(), label);
}

void TstFestivals::specialFestivals_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QStringList>("entries");
    // May 2024 opens on a Wednesday, w = 3: (7 - 3) mod 7 = 4 puts the first Sunday on the 5th and
    // the second on the 12th. November opens on a Friday: (4 - 5) mod 7 = 6 gives Thursday the
    // 7th, and three weeks later the 28th.
    QTest::newRow("2024") << 2024 << QStringList{"20240512母亲节", "20240616父亲节", "20241128感恩节"};
    // May 2022, June 2025 and November 2026 begin on a Sunday: (7 - w) mod 7 is 0.
    QTest::newRow("2022: May 1 a Sunday") << 2022 << QStringList{"20220508母亲节", "20220619父亲节", "20221124感恩节"};
    QTest::newRow("2025: June 1 a Sunday") << 2025 << QStringList{"20250511母亲节", "20250615父亲节", "20251127感恩节"};
    // November 2026 and 2020 begin on a Sunday: (4 - w) mod 7 would be -3 unfloored.
    QTest::newRow("2026: Nov 1 a Sunday") << 2026 << QStringList{"20260510母亲节", "20260621父亲节", "20261126感恩节"};
    QTest::newRow("2020: Nov 1 a Sunday") << 2020 << QStringList{"20200510母亲节", "20200621父亲节", "20201126感恩节"};
    // November 2023 begins on a Wednesday, 2029 on a Thursday.
    QTest::newRow("2023") << 2023 << QStringList{"20230514母亲节", "20230618父亲节", "20231123感恩节"};
    QTest::newRow("2029") << 2029 << QStringList{"20290513母亲节", "20290617父亲节", "20291122感恩节"};
}

void TstFestivals::specialFestivals()
{
    QFETCH(int, year);
    QFETCH(QStringList, entries);
    QCOMPARE(LunarUtil::getSpecialFestivals(year), entries);
    for (const QString &e : entries) {
        // An entry is eight date digits followed by the name, so it splits at 8, and the name is
        // checked against the look-ups for that one day.
        const QDate d = QDate::fromString(e.left(8), QStringLiteral("yyyyMMdd"));
        QCOMPARE(LunarUtil::getSpecialFestival(d.year(), d.month(), d.day()), e.mid(8));
        QCOMPARE(DateModel::fromDate(d).gregorianFestival(), e.mid(8));
    }
}

void TstFestivals::keysAndLookUps()
{
    QCOMPARE(LunarUtil::getString(5, 8), QStringLiteral("0508"));
    QCOMPARE(LunarUtil::getString(12, 25), QStringLiteral("1225"));
    QCOMPARE(LunarUtil::dateToString(2024, 5, 12), QStringLiteral("20240512"));
    QCOMPARE(LunarUtil::gregorianFestival(12, 25), QStringLiteral("圣诞节"));
    QCOMPARE(LunarUtil::gregorianFestival(12, 26), QString());
    QCOMPARE(LunarUtil::getTraditionFestival(2024, 8, 15), QStringLiteral("中秋"));
    // The last argument marks a leap month, where the same month and day name no festival.
    QCOMPARE(LunarUtil::getTraditionFestival(2024, 8, 15, 1), QString());
    QCOMPARE(LunarUtil::getSolarTerm(2024, 4, 4), QStringLiteral("清明"));
    QCOMPARE(LunarUtil::getSolarTerm(2024, 4, 5), QString());
    // The three getters apart: a day may carry all three.
    const DateModel d = DateModel::fromDate(QDate(2020, 10, 1));
    QCOMPARE(d.gregorianFestival(), QStringLiteral("国庆节"));
    QCOMPARE(d.traditionFestival(), QStringLiteral("中秋"));
    QCOMPARE(d.solarTerm(), QString());
}

void TstFestivals::yearsCachedOnce()
{
    // A year enters each cache on its first look-up and only then.
    QVERIFY(!LunarUtil::cachedSolarTermYears().contains(2041));
    // Holds only while no earlier test here looks up 2041, since nothing here empties the caches
    // between tests.
    QVERIFY(!LunarUtil::cachedSpecialFestivalYears().contains(2041));
    for (int day = 1; day <= 31; ++day)
        Q_UNUSED(DateModel::fromDate(QDate(2041, 1, day)).lunarString());
    Q_UNUSED(DateModel::fromDate(QDate(2041, 12, 31)).lunarString());
    QCOMPARE(LunarUtil::cachedSolarTermYears().count(2041), 1);
    QCOMPARE(LunarUtil::cachedSpecialFestivalYears().count(2041), 1);
    // The last day of December must not pull in the year after it.
    QVERIFY(!LunarUtil::cachedSolarTermYears().contains(2042));
}

QTEST_GUILESS_MAIN(TstFestivals)
#include "tst_festivals.moc"
