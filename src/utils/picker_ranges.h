#pragma once

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

// The fields of a date as the pickers order them.
enum class DatePickerField
{
    day,
    month,
    year
};

// What the date, month and time pickers offer, and how a change of one wheel
// column turns the date being edited into the next one. No widgets here, so
// the rules are tested on their own.
namespace PickerRanges {

// "DatePickerField.day", "DatePickerField.month", "DatePickerField.year".
[[nodiscard]] QString fieldText(DatePickerField field);

// Month, day, year for the United States; year, month, day for Chinese,
// Korean and Japanese; day, month, year otherwise and without a locale.
[[nodiscard]] QList<DatePickerField> getDateOrderFromLocale(const std::optional<QLocale> &locale);

// The display locale of the pickers' texts.
[[nodiscard]] QLocale displayLocale();

// ---- dates ----------------------------------------------------------------

// The date picker's own range: now less 36,500 days to now plus 9,125 days.
struct DateRange
{
    QDateTime startDate;
    QDateTime endDate;
};
[[nodiscard]] DateRange defaultDateRange(const QDateTime &now);

// The months (1 to 12, rising) offered for the year of `date`: from the
// start's month in the start year, up to the end's month in the end year,
// all twelve in the other years.
[[nodiscard]] QList<int> monthsInYear(const QDate &date, const QDate &startDate, const QDate &endDate);

// Calendar days of a month (29 for February of a leap year).
[[nodiscard]] int getDaysInMonth(int month, int year);

// The year when it lies in [startYear, endYear], else 0.
[[nodiscard]] int currentYear(int year, int startYear, int endYear);

// The place of `value` in the rising list `values`, or of the nearest value
// when it is missing; -1 for an empty list.
[[nodiscard]] int nearestIndex(const QList<int> &values, int value);

// The year column chose `year`: the month is kept when that year offers it
// (else the nearest month it offers), the day is kept but at most the last
// day of that month. The time of day is kept.
[[nodiscard]] QDateTime withYear(const QDateTime &local, int year, const QDate &startDate, const QDate &endDate);
// The month column chose `month`: year and day kept, the day at most the
// month's last day.
[[nodiscard]] QDateTime withMonth(const QDateTime &local, int month);
// The day column chose `day` of the same month.
[[nodiscard]] QDateTime withDay(const QDateTime &local, int day);
// The date as the columns can show it: year brought into the range, month
// into the months offered for it, day into the month. Unchanged when it fits.
[[nodiscard]] QDateTime clampDate(const QDateTime &local, const QDate &startDate, const QDate &endDate);

// ---- times ----------------------------------------------------------------

// The bounds of the time picker's columns. The hour column offers
// startHour + 1 up to endHour (24 stands for 0 o'clock of the next day); the
// start minute bounds only the first of those hours, the end minute (60 for
// "none") only the last one.
struct TimeBounds
{
    int startHour = 0;
    int startMinute = 0;
    int endHour = 24;
    int endMinute = 60;

    [[nodiscard]] static TimeBounds from(const std::optional<QDateTime> &startTime,
                                         const std::optional<QDateTime> &endTime);
};

[[nodiscard]] QList<int> hoursOffered(const TimeBounds &bounds);
// The minutes offered in `hour` (one of hoursOffered, or its value mod 24),
// every `step` minutes from the lower bound.
[[nodiscard]] QList<int> minutesOffered(const TimeBounds &bounds, int hour, int step = 1);
// The place of the clock hour `hour` (0 to 23) in the hour column, or of the
// nearest hour it offers; -1 when it offers none.
[[nodiscard]] int hourIndex(const QList<int> &hours, int hour);

// The hour column chose `hour` (24: 0 o'clock of the following day); the
// minute is kept when that hour offers it, else the nearest one it offers.
[[nodiscard]] QDateTime withHour(const QDateTime &local, int hour, const TimeBounds &bounds, int step = 1);
// The minute column chose `minute`.
[[nodiscard]] QDateTime withMinute(const QDateTime &local, int minute);
// The time as the columns can show it (hour, then minute, nearest offered).
[[nodiscard]] QDateTime clampTime(const QDateTime &local, const TimeBounds &bounds, int step = 1);

// The time field's text: "09 : 05".
[[nodiscard]] QString getString(int hour, int minute);

} // namespace PickerRanges
