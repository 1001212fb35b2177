/*
 * Converts Gregorian dates to lunar ones from one bit-packed word per lunar year, and turns the
 * results into Chinese text. SOLAR chains the new-year days from a single anchor by adding year
 * lengths; solarToLunar picks the lunar year there, then walks its month lengths to find month and
 * day. LUNAR_INFO repacks part of the same data for daysInLunarMonth. Both derived tables are
 * function-local statics, built on first call and only read afterwards. A date outside the tables
 * comes back as zeros, for which the name functions return empty strings.
 */
#include "custom_calendar/utils/lunar_util.h"

#include <QDate>

namespace {

// The day takes the low 5 bits and the month the next 4, so comparing two packed values as
// integers compares the dates; solarToLunar relies on that. 1888-02-12 packs to 966656 + 64 + 12 =
// 966732.
int packDate(int year, int month, int day)
{
    return year * 512 + month * 32 + day;
}

QDate unpackDate(int packed)
{
    return QDate(packed >> 9, (packed >> 5) & 0xF, packed & 0x1F);
}

int leapOf(int packedYear)
{
    return (packedYear >> 13) & 0xF;
}

int monthLength(int packedYear, int position)
{
    // Position 1 is bit 12 and position 13 is bit 0. Positions count months as they occur, so from
    // the leap month on they run one ahead of the month numbers.
    return (packedYear >> (13 - position)) & 1 ? 30 : 29;
}

int yearLength(int packedYear)
{
    const int months = leapOf(packedYear) ? 13 : 12;
    int days = 0;
    for (int p = 1; p <= months; ++p)
        days += monthLength(packedYear, p);
    return days;
}

// Floor division, so the day number holds for any year.
qint64 floorDiv(qint64 a, qint64 b)
{
    // C++ division truncates toward zero, so one is taken off when a remainder is left and the
    // signs differ: -1 over 4 gives -1, not 0.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

const QStringList &dayNames()
{
    static const QStringList names{
        QStringLiteral("初一"), QStringLiteral("初二"), QStringLiteral("初三"), QStringLiteral("初四"),
        QStringLiteral("初五"), QStringLiteral("初六"), QStringLiteral("初七"), QStringLiteral("初八"),
        QStringLiteral("初九"), QStringLiteral("初十"), QStringLiteral("十一"), QStringLiteral("十二"),
        QStringLiteral("十三"), QStringLiteral("十四"), QStringLiteral("十五"), QStringLiteral("十六"),
        QStringLiteral("十七"), QStringLiteral("十八"), QStringLiteral("十九"), QStringLiteral("二十"),
        QStringLiteral("廿一"), QStringLiteral("廿二"), QStringLiteral("廿三"), QStringLiteral("廿四"),
        QStringLiteral("廿五"), QStringLiteral("廿六"), QStringLiteral("廿七"), QStringLiteral("廿八"),
        QStringLiteral("廿九"), QStringLiteral("三十")};
    return names;
}

const QStringList &monthNames()
{
    static const QStringList names{QStringLiteral("春节"), QStringLiteral("二月"), QStringLiteral("三月"),
                                   QStringLiteral("四月"), QStringLiteral("五月"), QStringLiteral("六月"),
                                   QStringLiteral("七月"), QStringLiteral("八月"), QStringLiteral("九月"),
                                   QStringLiteral("十月"), QStringLiteral("冬月"), QStringLiteral("腊月")};
    return names;
}

} // namespace

const std::array<int, LunarUtil::kYearCount> &LunarUtil::SOLAR()
{
    // Each new year is the one before plus the length of the lunar year between.
    static const std::array<int, kYearCount> table = [] {
        std::array<int, kYearCount> t{};
        // Entry 0 is the plain year, not a packed date. solarToLunar subtracts it to get an index,
        // and the loop below starts at 2 so that it is never unpacked.
        t[0] = kBaseYear;
        t[1] = packDate(1888, 2, 12);
        for (int i = 2; i < kYearCount; ++i) {
            const QDate next = unpackDate(t[i - 1]).addDays(yearLength(LUNAR_MONTH_DAYS[i - 1]));
            t[i] = packDate(next.year(), next.month(), next.day());
        }
        return t;
    }();
    return table;
}

const std::array<int, 200> &LunarUtil::LUNAR_INFO()
{
    static const std::array<int, 200> table = [] {
        std::array<int, 200> t{};
        for (int i = 0; i < 200; ++i) {
            const int k = 1900 + i - kBaseYear;
            const int newYear = SOLAR()[k];
            t[i] = LUNAR_MONTH_DAYS[k] * 128 + ((newYear >> 5) & 0xF) * 32 + (newYear & 0x1F);
        }
        // This table alone has the eighth month of 2057 short and the ninth long.
        t[2057 - 1900] = 0x06AA44;
        return t;
    }();
    return table;
}

qint64 LunarUtil::solarToInt(int year, int month, int day)
{
    // Months are counted from March (March 0, January 10, February 11), which puts the leap day at
    // the end of a year and moves January and February to the year before. The term 306 * m + 5
    // over 10 is then the days ahead of month m: 0, 31, 61 for March, April, May.
    const qint64 m = (month + 9) % 12;
    const qint64 y = year - m / 10;
    return 365 * y + floorDiv(y, 4) - floorDiv(y, 100) + floorDiv(y, 400) + floorDiv(306 * m + 5, 10) + day - 1;
}

LunarDate LunarUtil::solarToLunar(int year, int month, int day)
{
    const auto &solar = SOLAR();
    int k = year - solar[0];
    if (k < 0 || k >= kYearCount)
        return {0, 0, 0, 0};
    // Before its new year a date still belongs to the previous lunar year. 1888-02-11 starts with
    // k = 1, steps back to 0 and is rejected below.
    if (packDate(year, month, day) < solar[k])
        --k;
    if (k < 1)
        return {0, 0, 0, 0};
    const int newYear = solar[k];
    const qint64 n = solarToInt(year, month, day) - solarToInt(newYear >> 9, (newYear >> 5) & 0xF, newYear & 0x1F) + 1;
    const int h = LUNAR_MONTH_DAYS[k];
    int p = 1;
    qint64 r = n;
    // r is the 1-based day still to be placed. With a first month of 30 days, day 30 stops at p =
    // 1, while day 31 goes on to p = 2 with r = 1.
    for (; p <= 13; ++p) {
        const int len = monthLength(h, p);
        if (len >= r)
            break;
        r -= len;
    }
    if (p > 13) // past the last lunar year of the tables
        return {0, 0, 0, 0};
    const int leap = leapOf(h);
    LunarDate out{k + solar[0], p, static_cast<int>(r), 0};
    // Turns the position into a month number. With leap = 6, position 6 stays month 6, position 7
    // becomes month 6 with the flag set, and position 8 becomes month 7.
    if (leap != 0 && leap < p) {
        out[1] = p - 1;
        out[3] = p == leap + 1 ? 1 : 0;
    }
    return out;
}

int LunarUtil::daysInLunarMonth(int lunarYear)
{
    if (lunarYear < 1900 || lunarYear > 2099)
        return 0;
    const int info = LUNAR_INFO()[lunarYear - 1900];
    // The last month is position 13 in a leap year and position 12 otherwise, that is bit 0 or bit
    // 1, moved up by the 7 bits of the new-year date.
    const int bit = (info >> 20) & 0xF ? 7 : 8;
    return (info >> bit) & 1 ? 30 : 29;
}

int LunarUtil::leapMonth(int lunarYear)
{
    const int k = lunarYear - kBaseYear;
    return k >= 1 && k < kYearCount ? leapOf(LUNAR_MONTH_DAYS[k]) : 0;
}

QString LunarUtil::numToChinese(int month, int day, int leap)
{
    if (day == 1)
        return numToChineseMonth(month, leap);
    return lunarDayName(day);
}

QString LunarUtil::numToChineseMonth(int month, int leap)
{
    if (month < 1 || month > 12)
        return {};
    return leap == 1 ? QStringLiteral("闰") + monthNames()[month - 1] : monthNames()[month - 1];
}

QString LunarUtil::lunarMonthName(int month, int leap)
{
    if (month < 1 || month > 12)
        return {};
    // monthNames() has the festival name in first place for the day label, so month 1 needs its
    // own name here.
    const QString name = month == 1 ? QStringLiteral("正月") : monthNames()[month - 1];
    return leap == 1 ? QStringLiteral("闰") + name : name;
}

QString LunarUtil::lunarDayName(int day)
{
    return day >= 1 && day <= 30 ? dayNames()[day - 1] : QString();
}
