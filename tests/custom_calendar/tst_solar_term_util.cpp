#include "calendar_fixtures.h"
#include "custom_calendar/model/date_model.h"
#include "custom_calendar/utils/date_util.h"
#include "custom_calendar/utils/solar_term_util.h"

#include <QTest>

#include <cmath>
#include <ctime>
#include <numbers>

namespace {

// The moment of a Julian day in Universal Time.
QDateTime fromJulianDayUt(double jd)
{
    const auto ms = qint64(std::llround((jd - 2440587.5) * 86400000.0));
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

// A term's index in its cycle (0 = 春分).
int cycleIndexOf(const QString &name)
{
    return int(SolarTermUtil::SOLAR_TERMS.indexOf(name));
}

} // namespace

class TstSolarTermUtil : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase();
    void terms2024();
    void building_data();
    void building();
    void everyTermAgainstEphemeris();
    void sameInEveryTimeZone_data();
    void sameInEveryTimeZone();
};

void TstSolarTermUtil::cleanupTestCase()
{
    qputenv("TZ", "Asia/Shanghai");
    tzset();
}

void TstSolarTermUtil::terms2024()
{
    const QStringList want{"20240204立春", "20240219雨水", "20240305惊蛰", "20240320春分", "20240404清明",
                           "20240419谷雨", "20240505立夏", "20240520小满", "20240605芒种", "20240621夏至",
                           "20240706小暑", "20240722大暑", "20240807立秋", "20240822处暑", "20240907白露",
                           "20240922秋分", "20241008寒露", "20241023霜降", "20241107立冬", "20241122小雪",
                           "20241206大雪", "20241221冬至", "20240106小寒", "20240120大寒"};
    QCOMPARE(SolarTermUtil::getSolarTerms(2024), want);
    // 小寒 of the cycle that starts in March 2024 falls in January 2025.
    QCOMPARE(SolarTermUtil::getSolarTermsNextOffset(2024).first(), QStringLiteral("20250105小寒"));
    QVERIFY(SolarTermUtil::getSolarTerms(2025).contains(QStringLiteral("20250105小寒")));

    // March equinox about 11:06 and winter solstice about 17:20, CST.
    const QDateTime equinox = fromJulianDayUt(SolarTermUtil::termJulianDayUt(2024, 0)).toOffsetFromUtc(8 * 3600);
    QCOMPARE(equinox.date(), QDate(2024, 3, 20));
    QCOMPARE(equinox.time().hour(), 11);
    QVERIFY(qAbs(equinox.time().minute() - 6) <= 1);
    const QDateTime solstice = fromJulianDayUt(SolarTermUtil::termJulianDayUt(2024, 18)).toOffsetFromUtc(8 * 3600);
    QCOMPARE(solstice.date(), QDate(2024, 12, 21));
    QCOMPARE(solstice.time().hour(), 17);
    QVERIFY(qAbs(solstice.time().minute() - 20) <= 1);

    // setFromJulian removes delta T (64 s at J2000) before it takes the date.
    QCOMPARE(SolarTermUtil::setFromJulian(2451545.0).toString(), QStringLiteral("20000101"));
    QCOMPARE(SolarTermUtil::setFromJulian(2451544.5 + 30.0 / 86400).toString(), QStringLiteral("19991231"));
    QCOMPARE(SolarTermUtil::Time::doubleToString(3.0), QStringLiteral("03"));
    QCOMPARE(SolarTermUtil::Time::doubleToString(2024.0), QStringLiteral("2024"));
}

void TstSolarTermUtil::building_data()
{
    QTest::addColumn<double>("got");
    QTest::addColumn<double>("want");
    QTest::addColumn<double>("tolerance");
    QTest::newRow("dT 2000: a row's start year") << SolarTermUtil::worldTimeDiff(2000) << 64.7 << 1e-9;
    QTest::newRow("dT 1980") << SolarTermUtil::worldTimeDiff(1980) << 51.0 << 1e-9;
    QTest::newRow("dT 2024") << SolarTermUtil::worldTimeDiff(2024) << 74.2276 << 1e-4;
    QTest::newRow("rad2mrad(-0.5)") << SolarTermUtil::rad2mrad(-0.5) << 2 * std::numbers::pi - 0.5 << 1e-12;
}

void TstSolarTermUtil::building()
{
    QFETCH(double, got);
    QFETCH(double, want);
    QFETCH(double, tolerance);
    QVERIFY2(std::abs(got - want) <= tolerance, qPrintable(QStringLiteral("%1 vs %2").arg(got, 0, 'g', 12).arg(want)));
}

void TstSolarTermUtil::everyTermAgainstEphemeris()
{
    // Every term 1971-2055: the same date as the ephemeris, the moment within
    // a minute of it (the two delta T models alone differ by up to 5 s).
    const QList<CalendarFixtures::TermMoment> reference =
        CalendarFixtures::solarTerms(CalendarFixtures::dataPath(QStringLiteral("solar_terms.txt")));
    QCOMPARE(reference.size(), 24 * (2055 - 1971 + 1));
    double worst = 0;
    QString worstTerm;
    int otherSide = 0;
    int year = 0;
    QStringList ours;
    for (const auto &ref : reference) {
        const QDate date = ref.cst.date();
        if (date.year() != year) {
            year = date.year();
            ours = SolarTermUtil::getSolarTerms(year);
        }
        const QString want = date.toString(QStringLiteral("yyyyMMdd")) + ref.name;
        // Terms 19..23 fall in January to March of the year after their cycle's.
        const int i = cycleIndexOf(ref.name);
        const int cycle = i >= 19 ? year - 1 : year;
        const QDateTime moment = fromJulianDayUt(SolarTermUtil::termJulianDayUt(cycle, i));
        if (!ours.contains(want)) {
            // The one term whose date the two models put on either side of
            // midnight (13 s apart; see the data file).
            QCOMPARE(want, QStringLiteral("19790120大寒"));
            QVERIFY(ours.contains(QStringLiteral("19790121大寒")));
            ++otherSide;
        }
        const double off = std::abs(moment.msecsTo(ref.cst) / 1000.0);
        if (off > worst) {
            worst = off;
            worstTerm = want;
        }
    }
    qInfo("largest difference from the ephemeris: %.1f s (%s)", worst, qPrintable(worstTerm));
    QVERIFY2(worst < 60, qPrintable(worstTerm));
    QCOMPARE(otherSide, 1);
}

void TstSolarTermUtil::sameInEveryTimeZone_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("UTC") << QByteArray("UTC");
    QTest::newRow("Asia/Shanghai") << QByteArray("Asia/Shanghai");
    QTest::newRow("America/New_York") << QByteArray("America/New_York");
}

void TstSolarTermUtil::sameInEveryTimeZone()
{
    QFETCH(QByteArray, zone);
    qputenv("TZ", zone);
    tzset();
    const QList<CalendarFixtures::TermMoment> reference =
        CalendarFixtures::solarTerms(CalendarFixtures::dataPath(QStringLiteral("solar_terms.txt")));
    for (int year : {1971, 1992, 2024, 2055}) {
        QStringList want;
        for (const auto &ref : reference) {
            if (ref.cst.date().year() == year)
                want.append(ref.cst.date().toString(QStringLiteral("yyyyMMdd")) + ref.name);
        }
        QStringList got = SolarTermUtil::getSolarTerms(year);
        got.sort();
        want.sort();
        QCOMPARE(got, want);
    }
    // A month's grid and a day's lunar date and label do not move either.
    const QList<DateModel> grid =
        DateUtil::initCalendarForMonthView(2024, 2, {}, QDate(1971, 1, 1), QDate(2055, 12, 30), 0);
    QCOMPARE(grid.first().date(), QDate(2024, 1, 29));
    QCOMPARE(grid[12].date(), QDate(2024, 2, 10));
    QCOMPARE(grid[12].lunarString(), QStringLiteral("春节"));
    QCOMPARE(grid[6].lunarString(), QStringLiteral("立春"));
    // A local date-time is its own local date; the day's midnight is local.
    const DateModel d = DateModel::fromDateTime(QDateTime(QDate(2024, 2, 9), QTime(23, 59)));
    QCOMPARE(d.date(), QDate(2024, 2, 9));
    QCOMPARE(d.lunarString(), QStringLiteral("除夕"));
    QCOMPARE(d.getDateTime().time(), QTime(0, 0));
    QCOMPARE(d.getDateTime().date(), QDate(2024, 2, 9));
}

QTEST_GUILESS_MAIN(TstSolarTermUtil)
#include "tst_solar_term_util.moc"
