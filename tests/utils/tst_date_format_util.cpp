/*
 * Checks how timestamps in milliseconds become relative texts, formatted dates and times, and how
 * durations become minutes and hours. The relative texts depend on the present moment, so init()
 * installs a fake clock standing at kNow and the rows are written as distances from it or as local
 * calendar dates. Everything rests on the process running in the Shanghai time zone, which
 * initTestCase() confirms before the other tests run.
 */
#include "fake_clock.h"
#include "utils/date_format_util.h"

#include <QTest>

namespace {

// Builds the timestamp in the process's own time zone, the same one the expected texts are written
// in.
qint64 local(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms)).toMSecsSinceEpoch();
}

// Computed while the program starts, before main(). The time zone therefore has to be in the
// environment already; setting it in initTestCase() would come too late for this value.
const qint64 kNow = local(2024, 5, 10, 15, 0);

} // namespace

class TestDateFormatUtil : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Local time is the point of these texts; the test runner sets Shanghai.
        QCOMPARE(qgetenv("TZ"), QByteArray("Asia/Shanghai"));
    }
    // Qt Test calls this before each test function and each data row, so a test that moves the
    // clock, as yesterdayAcrossNewYear() does, leaves nothing behind for the next.
    void init()
    {
        m_clock.setNow(kNow);
        m_clock.install();
    }

    void relative_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        // 0 stands for no time at all and gives an empty text, not a date in 1970.
        QTest::newRow("zero is empty") << qint64(0) << QString();
        QTest::newRow("now") << kNow << QStringLiteral("刚刚");
        QTest::newRow("2 s") << kNow - 2000 << QStringLiteral("刚刚");
        // Seconds are cut, so 2.9 s counts as 2 and stays below the limit of 3 from which seconds
        // are shown.
        QTest::newRow("2.9 s") << kNow - 2900 << QStringLiteral("刚刚");
        QTest::newRow("3 s") << kNow - 3000 << QStringLiteral("3秒前");
        QTest::newRow("45 s") << kNow - 45000 << QStringLiteral("45秒前");
        QTest::newRow("59.9 s cut") << kNow - 59900 << QStringLiteral("59秒前");
        QTest::newRow("60 s") << kNow - 60000 << QStringLiteral("1分钟前");
        QTest::newRow("150 s") << kNow - 150000 << QStringLiteral("2分钟前");
        QTest::newRow("59 min 59 s") << kNow - 3599000 << QStringLiteral("59分钟前");
        QTest::newRow("1 h") << kNow - 3600000 << QStringLiteral("1小时前");
        QTest::newRow("5 h 30 min") << kNow - (5 * 3600 + 30 * 60) * qint64(1000) << QStringLiteral("5小时前");
        QTest::newRow("midnight today") << local(2024, 5, 10, 0, 0) << QStringLiteral("15小时前");
        // A time ahead of the clock on the same day has no count to show and reads as just now. On
        // another day, as in the row for tomorrow, it gets its date.
        QTest::newRow("later today") << kNow + 3600000 << QStringLiteral("刚刚");
        // Less than 16 hours back, but the calendar day decides before the hours do. Midnight
        // today, 15 hours back, is still counted in hours.
        QTest::newRow("yesterday") << local(2024, 5, 9, 23, 10) << QStringLiteral("昨天 23:10");
        QTest::newRow("yesterday at midnight") << local(2024, 5, 9, 0, 0) << QStringLiteral("昨天 00:00");
        QTest::newRow("day before") << local(2024, 5, 8, 7, 5) << QStringLiteral("前天 07:05");
        // The trailing blank is part of the text in the date forms and must be in the expected
        // value.
        QTest::newRow("three days ago") << local(2024, 5, 7, 23, 59) << QStringLiteral("05月07日 ");
        QTest::newRow("same year") << local(2024, 3, 1, 10, 0) << QStringLiteral("03月01日 ");
        QTest::newRow("tomorrow") << local(2024, 5, 11, 9, 0) << QStringLiteral("05月11日 ");
        QTest::newRow("last year") << local(2023, 12, 31, 10, 0) << QStringLiteral("2023年12月31日 ");
        QTest::newRow("next year") << local(2025, 1, 2, 10, 0) << QStringLiteral("2025年01月02日 ");
    }
    void relative()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(DateFormatUtil::format(ms), text);
    }

    // Yesterday and the day before follow the calendar, also across a new year.
    void yesterdayAcrossNewYear()
    {
        m_clock.setNow(local(2024, 1, 1, 0, 30));
        // Only 31 minutes have passed, yet the day and the year have changed. The check for
        // yesterday has to come before both the minutes and the year, or this would read as
        // minutes or as a full date.
        QCOMPARE(DateFormatUtil::format(local(2023, 12, 31, 23, 59)), QStringLiteral("昨天 23:59"));
        QCOMPARE(DateFormatUtil::format(local(2023, 12, 30, 8, 0)), QStringLiteral("前天 08:00"));
        QCOMPARE(DateFormatUtil::format(local(2023, 12, 29, 8, 0)), QStringLiteral("2023年12月29日 "));
    }

    void simple_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QStringList>("formats");
        QTest::addColumn<QString>("text");
        const qint64 t = local(2024, 5, 10, 9, 5, 7, 42);
        QTest::newRow("default") << t << QStringList() << QStringLiteral("2024-05-10");
        // Here mm is the month and nn the minutes, unlike in Qt's own format strings. The pieces
        // are joined without anything between them, so separators are list items too.
        QTest::newRow("every code") << t
                                    << QStringList{QStringLiteral("yyyy"), QStringLiteral("/"),  QStringLiteral("mm"),
                                                   QStringLiteral("/"),    QStringLiteral("dd"), QStringLiteral(" "),
                                                   QStringLiteral("HH"),   QStringLiteral(":"),  QStringLiteral("nn"),
                                                   QStringLiteral(":"),    QStringLiteral("ss"), QStringLiteral("."),
                                                   QStringLiteral("SSS")}
                                    << QStringLiteral("2024/05/10 09:05:07.042");
        // "yy" and "M" are not among the codes, so they are copied as plain text, not read as a
        // short year or month.
        QTest::newRow("other texts copied")
            << t << QStringList{QStringLiteral("mm"), QStringLiteral("月"), QStringLiteral("dd"),
                                QStringLiteral("日"), QStringLiteral("yy"), QStringLiteral("M")}
            << QStringLiteral("05月10日yyM");
        QTest::newRow("evening hour is 0-23")
            << local(2024, 12, 31, 23, 59) << QStringList{QStringLiteral("HH")} << QStringLiteral("23");
    }
    void simple()
    {
        QFETCH(qint64, ms);
        QFETCH(QStringList, formats);
        QFETCH(QString, text);
        // A row with an empty list stands for the call without formats, so the default is tested
        // by really leaving the argument out.
        QCOMPARE(formats.isEmpty() ? DateFormatUtil::formatSimple(ms) : DateFormatUtil::formatSimple(ms, formats),
                 text);
    }

    void hoursInLocalTime()
    {
        QCOMPARE(DateFormatUtil::formatHours(local(2024, 5, 10, 9, 5)), QStringLiteral("09:05"));
        // The epoch is 08:00 in Shanghai: local time, not UTC.
        QCOMPARE(DateFormatUtil::formatHours(1), QStringLiteral("08:00"));
    }

    void durations()
    {
        QCOMPARE(DateFormatUtil::toMinutes(90000), 1.5);
        QCOMPARE(DateFormatUtil::toHours(5400000), 1.5);
        // One minute stays a fraction of an hour; whole-number division would give 0.
        QCOMPARE(DateFormatUtil::toHours(60000), 1.0 / 60.0);
        QCOMPARE(DateFormatUtil::toMinutes(0), 0.0);
    }

private:
    // A member and not a local of init(), because the clock must still exist when the test
    // function runs after init() has returned.
    FakeClock m_clock;
};

QTEST_GUILESS_MAIN(TestDateFormatUtil)
#include "tst_date_format_util.moc"
