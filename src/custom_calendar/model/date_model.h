#pragma once

#include "custom_calendar/utils/lunar_util.h"

#include <QDate>
#include <QDateTime>
#include <QHashFunctions>
#include <QMetaType>
#include <QString>

// One day of the calendar control. Two days are equal, and hash alike, on
// year, month and day alone: day records key the month cache and the
// selected set whatever their lunar date or flags.
struct DateModel
{
    int year = 2023;
    int month = 12;
    int day = 1;
    // Lunar year, month, day and leap flag (LunarUtil::solarToLunar).
    LunarDate lunarDate{0, 0, 0, 0};
    // Strictly between the configuration's first and last selectable day.
    bool isInRange = false;
    bool isSelected = true;

    // A day without its lunar date (month list entries).
    [[nodiscard]] static DateModel of(int year, int month, int day = 1);
    // The local date of a date-time, with its lunar date.
    [[nodiscard]] static DateModel fromDateTime(const QDateTime &dateTime);
    // A calendar date, with its lunar date.
    [[nodiscard]] static DateModel fromDate(QDate date);

    [[nodiscard]] QDate date() const { return QDate(year, month, day); }
    // Local midnight of the day.
    [[nodiscard]] QDateTime getDateTime() const;
    [[nodiscard]] bool isBefore(const DateModel &other) const;
    // The day is today's local date (by the program's clock).
    [[nodiscard]] bool isCurrentDay() const;

    // The day label's parts (computed anew on each read) and the label: the
    // solar term, else a Gregorian or special festival, else a traditional
    // festival, else the lunar day's text.
    [[nodiscard]] QString solarTerm() const;
    [[nodiscard]] QString gregorianFestival() const;
    [[nodiscard]] QString traditionFestival() const;
    [[nodiscard]] QString lunarString() const;

    [[nodiscard]] QString toString() const;

    friend bool operator==(const DateModel &a, const DateModel &b)
    {
        return a.year == b.year && a.month == b.month && a.day == b.day;
    }
};

inline size_t qHash(const DateModel &d, size_t seed = 0) noexcept
{
    // Dates pack into one number without collisions for any sane year.
    return qHash((qint64(d.year) << 9) | (d.month << 5) | d.day, seed);
}

Q_DECLARE_METATYPE(DateModel)
