#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// A date of the Chinese lunisolar calendar: lunar year (the Gregorian year in
// which it begins), month 1..12 (a leap month carries the number of the month
// it follows), day 1..30, leap flag (1 in a leap month).
using LunarDate = std::array<int, 4>;

// The Gregorian-to-lunar conversion, the names of lunar days and months, and
// the festival tables with their per-year caches. Everything is static; the
// tables are built once on first use and never change, so the conversion may
// run in any thread.
class LunarUtil
{
public:
    LunarUtil() = delete;

    // The tables cover lunar years 1888 to 2111 (Gregorian 1888-02-12 to
    // 2111-12-31); entry 0 holds the base year 1887.
    static constexpr int kBaseYear = 1887;
    static constexpr int kYearCount = 225;
    // 1888..2111 packed as leap month (bits 16..13) and month lengths (bits 12..0).
    static const std::array<int, kYearCount> LUNAR_MONTH_DAYS;
    // The first day of each lunar year, packed as year * 512 + month * 32 + day.
    static const std::array<int, kYearCount> &SOLAR();
    // 1900..2099: month lengths shifted by 7 plus the new-year month and day.
    static const std::array<int, 200> &LUNAR_INFO();

    // The lunar date of a Gregorian date; all zeros outside the tables.
    [[nodiscard]] static LunarDate solarToLunar(int year, int month, int day);
    // A day number: the difference of two is the number of days between them.
    [[nodiscard]] static qint64 solarToInt(int year, int month, int day);
    // Days (29 or 30) of the twelfth month of a lunar year 1900..2099 (of its
    // leap twelfth month when it has one); 0 outside that range.
    [[nodiscard]] static int daysInLunarMonth(int lunarYear);
    // The leap month of a lunar year (0 when it has none or lies outside the tables).
    [[nodiscard]] static int leapMonth(int lunarYear);

    // The day label's lunar text: the month's name on day 1, else the day's name.
    [[nodiscard]] static QString numToChinese(int month, int day, int leap);
    // "春节", "二月" … "腊月", with "闰" in front of a leap month.
    [[nodiscard]] static QString numToChineseMonth(int month, int leap);
    // The month as a date line names it: "正月" for the first month, "闰" in
    // front of a leap month ("农历" + this + lunarDayName reads "农历闰六月初一").
    [[nodiscard]] static QString lunarMonthName(int month, int leap);
    // "初一" … "三十"; empty outside 1..30.
    [[nodiscard]] static QString lunarDayName(int day);

    // --- Festivals -----------------------------------------------------------
    static const QStringList TRADITION_FESTIVAL_STR;
    static const QStringList SOLAR_CALENDAR;
    static const QStringList SPECIAL_FESTIVAL_STR;

    // Two numbers of at least two digits each, joined: (5, 8) gives "0508".
    [[nodiscard]] static QString getString(int a, int b);
    // The year followed by getString(month, day): "20240512".
    [[nodiscard]] static QString dateToString(int year, int month, int day);

    // The traditional festival of a lunar date, or "". Festivals fall in
    // ordinary months only: a day of a leap month has none, and "除夕" is the
    // last day of the year's last month.
    [[nodiscard]] static QString getTraditionFestival(int lunarYear, int lunarMonth, int lunarDay, int leap = 0);
    // The fixed-date Gregorian festival of a month and day, or "".
    [[nodiscard]] static QString gregorianFestival(int month, int day);
    // Mother's Day, Father's Day and Thanksgiving of a year, in that order.
    [[nodiscard]] static QStringList getSpecialFestivals(int year);
    // The special festival of a date, or ""; computes its year once.
    [[nodiscard]] static QString getSpecialFestival(int year, int month, int day);
    // The solar term on a date, or ""; computes its year's terms once.
    [[nodiscard]] static QString getSolarTerm(int year, int month, int day);

    // The per-year caches behind the two look-ups above (copies).
    [[nodiscard]] static QList<int> cachedSolarTermYears();
    [[nodiscard]] static QList<int> cachedSpecialFestivalYears();

    // The answer of the first entry that begins with `key`, the key removed; "".
    [[nodiscard]] static QString lookUp(const QStringList &entries, const QString &key);
};
