/*
 * Works out which months, hours and minutes the picker columns offer, and turns a chosen value
 * into the next QDateTime. Parts that depend on a change are settled after it: month after year,
 * day after month, minute after hour. Where the old value is no longer offered, pick() takes the
 * nearest one through nearestIndex(). clampDate() and clampTime() apply the same rules to a value
 * that no column has changed yet. No state is kept, so callers pass the range or bounds each time.
 */
#include "utils/picker_ranges.h"

#include <algorithm>
#include <cstdlib>

namespace PickerRanges {

namespace {

// The date picker reaches 100 years of 365 days back and 25 such years ahead.
constexpr int kDaysBack = 100 * 365;
constexpr int kDaysAhead = 25 * 365;
constexpr int kMinutesPerHour = 60;
constexpr int kHoursPerDay = 24;

QDateTime withDate(const QDateTime &local, const QDate &date)
{
    QDateTime r = local;
    r.setDate(date);
    return r;
}

QDateTime withClock(const QDateTime &local, const QDate &date, int hour, int minute)
{
    QDateTime r = local;
    r.setDate(date);
    const QTime t = local.time();
    // Seconds and milliseconds carry over, since the columns set only hour and minute.
    r.setTime(QTime(hour, minute, t.second(), t.msec()));
    return r;
}

int pick(const QList<int> &values, int value)
{
    // With nothing offered the value stays as it is; nearestIndex() would return -1, which is no
    // position in the list.
    if (values.isEmpty() || values.contains(value))
        return value;
    return values.at(nearestIndex(values, value));
}

} // namespace

QString fieldText(DatePickerField field)
{
    switch (field) {
    case DatePickerField::day:
        return QStringLiteral("DatePickerField.day");
    case DatePickerField::month:
        return QStringLiteral("DatePickerField.month");
    case DatePickerField::year:
        return QStringLiteral("DatePickerField.year");
    }
    return {};
}

QList<DatePickerField> getDateOrderFromLocale(const std::optional<QLocale> &locale)
{
    using F = DatePickerField;
    // The territory is tested before the language, so Chinese in the United States gets month,
    // day, year.
    if (locale) {
        // Qt reports the current codes ("CD" for the old "ZR", "he" for "iw").
        if (QLocale::territoryToCode(locale->territory()).toLower() == u"us")
            return {F::month, F::day, F::year};
        const QString language = QLocale::languageToCode(locale->language());
        if (language == u"zh" || language == u"ko" || language == u"ja")
            return {F::year, F::month, F::day};
    }
    return {F::day, F::month, F::year};
}

QLocale displayLocale()
{
    return QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
}

DateRange defaultDateRange(const QDateTime &now)
{
    // Leap days are not counted: 100 years back is 36,500 days, so the start falls a little over
    // three weeks later than the same calendar day a century ago.
    return {now.addDays(-kDaysBack), now.addDays(kDaysAhead)};
}

QList<int> monthsInYear(const QDate &date, const QDate &startDate, const QDate &endDate)
{
    const int year = date.year();
    // Both limits apply when the range lies in one year: March to May 2024 gives 3, 4, 5.
    const int first = year == startDate.year() ? startDate.month() : 1;
    const int last = year == endDate.year() ? endDate.month() : 12;
    QList<int> months;
    for (int m = first; m <= last; ++m)
        months.append(m);
    return months;
}

int getDaysInMonth(int month, int year)
{
    // An invalid month or year gives 0, as QDate does for an invalid date.
    return QDate(year, month, 1).daysInMonth();
}

int currentYear(int year, int startYear, int endYear)
{
    // 0 can stand for "outside" because QDate has no year 0.
    return year >= startYear && year <= endYear ? year : 0;
}

int nearestIndex(const QList<int> &values, int value)
{
    int best = -1;
    for (int i = 0; i < values.size(); ++i) {
        // The strict comparison keeps the earlier value on a tie: 15 between 10 and 20 gives the
        // place of 10.
        if (best < 0 || std::abs(values.at(i) - value) < std::abs(values.at(best) - value))
            best = i;
    }
    return best;
}

QDateTime withYear(const QDateTime &local, int year, const QDate &startDate, const QDate &endDate)
{
    const QDate d = local.date();
    // The month must be settled before the day, whose limit depends on it: 31 March moved to 2025,
    // in a range ending in February 2025, becomes 28 February.
    const int month = pick(monthsInYear(QDate(year, 1, 1), startDate, endDate), d.month());
    const int day = std::min(d.day(), getDaysInMonth(month, year));
    return withDate(local, QDate(year, month, day));
}

QDateTime withMonth(const QDateTime &local, int month)
{
    const QDate d = local.date();
    return withDate(local, QDate(d.year(), month, std::min(d.day(), getDaysInMonth(month, d.year()))));
}

QDateTime withDay(const QDateTime &local, int day)
{
    const QDate d = local.date();
    return withDate(local, QDate(d.year(), d.month(), std::clamp(day, 1, d.daysInMonth())));
}

QDateTime clampDate(const QDateTime &local, const QDate &startDate, const QDate &endDate)
{
    // std::clamp needs the start year to be no later than the end year.
    const int year = std::clamp(local.date().year(), startDate.year(), endDate.year());
    const QDateTime r = withYear(local, year, startDate, endDate);
    return r == local ? local : r;
}

TimeBounds TimeBounds::from(const std::optional<QDateTime> &startTime, const std::optional<QDateTime> &endTime)
{
    TimeBounds b;
    if (startTime) {
        b.startHour = startTime->time().hour();
        b.startMinute = startTime->time().minute();
    }
    if (endTime) {
        b.endHour = endTime->time().hour();
        const int m = endTime->time().minute();
        // An end minute of 0 becomes 60, so an end of 18:00 offers hour 18 with minutes 0 to 59; a
        // limit of 0 would leave that hour without minutes.
        b.endMinute = m == 0 ? kMinutesPerHour : m;
    }
    return b;
}

QList<int> hoursOffered(const TimeBounds &bounds)
{
    QList<int> hours;
    // A start of 9:30 and an end of 12:15 offer 10, 11 and 12.
    for (int h = bounds.startHour + 1; h <= bounds.endHour; ++h)
        hours.append(h);
    return hours;
}

QList<int> minutesOffered(const TimeBounds &bounds, int hour, int step)
{
    const int first = bounds.startHour + 1;
    const int last = bounds.endHour;
    // The hour 0 is shown for 24 where the column reaches it.
    if (hour == 0 && last == kHoursPerDay)
        hour = kHoursPerDay;
    // For 9:30 to 12:15, hour 10 starts at minute 30, hour 11 is full and hour 12 stops at 14. If
    // only one hour is offered, both limits apply to it.
    const int from = hour == first ? bounds.startMinute : 0;
    const int to = hour == last ? bounds.endMinute : kMinutesPerHour;
    QList<int> minutes;
    // A step below 1 counts as 1, or the loop would not advance.
    for (int m = from; m < to; m += std::max(step, 1))
        minutes.append(m);
    return minutes;
}

int hourIndex(const QList<int> &hours, int hour)
{
    if (const int i = int(hours.indexOf(hour)); i >= 0)
        return i;
    // Midnight sits at the end of the column as 24; without this step hour 0 would land on 1, the
    // nearest number in 1 to 24.
    if (hour == 0) {
        if (const int i = int(hours.indexOf(kHoursPerDay)); i >= 0)
            return i;
    }
    return nearestIndex(hours, hour);
}

QDateTime withHour(const QDateTime &local, int hour, const TimeBounds &bounds, int step)
{
    QDate date = local.date();
    const int minute = pick(minutesOffered(bounds, hour, step), local.time().minute());
    // Hour 24 on 31 December becomes hour 0 on 1 January.
    if (hour >= kHoursPerDay) {
        date = date.addDays(1);
        hour = 0;
    }
    return withClock(local, date, hour, minute);
}

QDateTime withMinute(const QDateTime &local, int minute)
{
    return withClock(local, local.date(), local.time().hour(), minute);
}

QDateTime clampTime(const QDateTime &local, const TimeBounds &bounds, int step)
{
    const QList<int> hours = hoursOffered(bounds);
    if (hours.isEmpty())
        return local;
    // 24 is reduced to 0 here and the date stays, unlike in withHour(), where choosing 24 moves to
    // the next day.
    const int shown = hours.at(hourIndex(hours, local.time().hour())) % kHoursPerDay;
    const int minute = pick(minutesOffered(bounds, shown, step), local.time().minute());
    const QDateTime r = withClock(local, local.date(), shown, minute);
    return r == local ? local : r;
}

QString getString(int hour, int minute)
{
    return QStringLiteral("%1 : %2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}

} // namespace PickerRanges
