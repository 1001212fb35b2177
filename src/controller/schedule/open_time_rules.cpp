/*
 * Holds the rules for a day's bookable time slots and for the weekdays that are open. Slot times
 * are milliseconds on one fixed reference date, so they compare as plain numbers; times from real
 * days are first brought there by timeOfDay() or slotTime(), and atClock() carries a slot's time
 * back to a real day. Ranges include their start and exclude their end. Functions that may refuse
 * return the text to show, empty when all is well. Open weekdays are kept as comma-separated
 * numbers.
 */
#include "controller/schedule/open_time_rules.h"

#include "utils/date_format_util.h"

#include <algorithm>

namespace OpenTimeRules {

namespace {

QTime clockOf(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms).time();
}

// The hour and minute of a slot time, seconds dropped, on the reference date.
qint64 normalised(qint64 ms)
{
    const QTime t = clockOf(ms);
    return slotTime(t.hour(), t.minute());
}

QString check(const std::optional<QList<OpenTime>> &list, const OpenTime &slot, const OpenTime *skipRange)
{
    if (!list)
        return {};
    for (const OpenTime &listed : *list) {
        // The range being edited is left out, or a slot could not be changed from 8:00-9:00 to
        // 8:00-10:00 without clashing with itself.
        if (skipRange && listed.startTime == skipRange->startTime && listed.endTime == skipRange->endTime)
            continue;
        if (overlaps(slot, listed))
            return overlapText(listed);
    }
    return {};
}

} // namespace

QDate referenceDate()
{
    return QDate(1971, 1, 1);
}

qint64 slotTime(int hour, int minute)
{
    return QDateTime(referenceDate(), QTime(hour, minute)).toMSecsSinceEpoch();
}

// Keeps the seconds, unlike slotTime(): 09:30:15 on any day becomes 09:30:15 on the reference
// date.
qint64 timeOfDay(qint64 ms)
{
    const QTime t = clockOf(ms);
    return QDateTime(referenceDate(), QTime(t.hour(), t.minute(), t.second())).toMSecsSinceEpoch();
}

// Takes the date from the first argument and the hour and minute from the second; seconds become
// 0.
qint64 atClock(qint64 dayOrTime, qint64 clock)
{
    const QTime t = clockOf(clock);
    const QDate date = QDateTime::fromMSecsSinceEpoch(dayOrTime).date();
    return QDateTime(date, QTime(t.hour(), t.minute())).toMSecsSinceEpoch();
}

OpenTime initialSlot(const std::optional<OpenTime> &last, const std::optional<OpenTime> &edited)
{
    if (edited)
        return *edited;
    if (last) {
        // Continues from the last slot to the next full hour: one ending at 10:30 suggests
        // 10:30-11:00. After 23:00 the end wraps to 00:00 on the same date, which refusal() turns
        // down because it lies before the start.
        const QTime start = clockOf(last->endTime);
        const int nextHour = start.hour() + 1;
        return {slotTime(start.hour(), start.minute()), nextHour < 24 ? slotTime(nextHour, 0) : slotTime(0, 0),
                kDefaultSlotLimit};
    }
    return {slotTime(8, 0), slotTime(9, 0), kDefaultSlotLimit};
}

QString refusal(qint64 start, qint64 end)
{
    // Seconds are dropped before comparing, so 9:00:50 to 9:30:10 counts as a full half hour
    // although less has passed.
    start = normalised(start);
    end = normalised(end);
    if (start >= end)
        return QStringLiteral("结束时间需大于开始时间");
    if (end - start < kHalfHourMs)
        return QStringLiteral("时间段不能小于半小时");
    return {};
}

// Both comparisons are strict, so slots that only touch, such as 8:00-9:00 and 9:00-10:00, do not
// overlap.
bool overlaps(const OpenTime &candidate, const OpenTime &listed)
{
    return candidate.startTime < listed.endTime && candidate.endTime > listed.startTime;
}

QString rangeText(const OpenTime &slot)
{
    return DateFormatUtil::formatHours(slot.startTime) + QStringLiteral(" - ") +
           DateFormatUtil::formatHours(slot.endTime);
}

QString overlapText(const OpenTime &listed)
{
    return QStringLiteral("该时段与 ") + rangeText(listed) + QStringLiteral(" 重叠了");
}

// A missing list is created with the slot, as there is nothing to clash with. On a clash the list
// stays untouched.
QString add(std::optional<QList<OpenTime>> &list, const OpenTime &slot)
{
    if (!list) {
        list = QList<OpenTime>{slot};
        return {};
    }
    if (QString why = check(list, slot, nullptr); !why.isEmpty())
        return why;
    list->append(slot);
    std::stable_sort(list->begin(), list->end(),
                     [](const OpenTime &a, const OpenTime &b) { return a.startTime < b.startTime; });
    return {};
}

QString edit(std::optional<QList<OpenTime>> &list, const OpenTime &edited, const OpenTime &slot)
{
    if (!list)
        return {};
    if (QString why = check(list, slot, &edited); !why.isEmpty())
        return why;
    const qsizetype at = list->indexOf(edited);
    if (at >= 0)
        (*list)[at] = slot;
    return {};
}

void remove(std::optional<QList<OpenTime>> &list, const OpenTime &slot)
{
    if (list)
        list->removeOne(slot);
}

int plansIn(const OpenTime &slot, const QList<Plan> &dayPlans)
{
    int n = 0;
    for (const Plan &p : dayPlans) {
        const qint64 t = timeOfDay(p.time);
        // The comparison adds 0 or 1. A plan at 9:00 counts for 9:00-10:00, not for 8:00-9:00.
        n += t >= slot.startTime && t < slot.endTime;
    }
    return n;
}

bool isOver(const OpenTime &slot, const QList<Plan> &dayPlans)
{
    // A limit of 0 makes the slot full even without plans.
    return plansIn(slot, dayPlans) >= slot.planLimit;
}

bool isOriginal(const OpenTime &slot, const std::optional<qint64> &savedTime)
{
    if (!savedTime)
        return false;
    const qint64 t = timeOfDay(*savedTime);
    return t >= slot.startTime && t < slot.endTime;
}

SlotChoice choose(const QList<OpenTime> &slotList, const QList<Plan> &dayPlans, SlotChoice current, qint64 dayTime,
                  const std::optional<qint64> &savedTime)
{
    const auto firstFree = [&]() -> const OpenTime * {
        for (const OpenTime &s : slotList) {
            if (!isOver(s, dayPlans))
                return &s;
        }
        return nullptr;
    };
    // Without a time yet, the first slot with room gives its start on the chosen day; if all are
    // full, the choice comes back empty.
    if (!current.time) {
        if (const OpenTime *free = firstFree())
            current.time = atClock(dayTime, free->startTime);
        else
            return {};
    }
    // Brought to the reference date without seconds, as the slots' bounds are.
    const qint64 clock = slotTime(clockOf(*current.time).hour(), clockOf(*current.time).minute());
    for (const OpenTime &s : slotList) {
        const bool holds = clock >= s.startTime && clock < s.endTime;
        if ((holds && !isOver(s, dayPlans)) || isOriginal(s, savedTime))
            return {s, current.time};
    }
    // Nothing in the loop fitted, so the time moves to the first slot with room, keeping the date
    // of the current time.
    if (const OpenTime *free = firstFree())
        return {*free, atClock(*current.time, free->startTime)};
    // All slots are full: the time stays, but a slot that is no longer listed is dropped.
    if (current.slot && !slotList.contains(*current.slot))
        current.slot.reset();
    return current;
}

// For 9:30-17:15 the bounds are 8:30 and 17:15; an end of 18:00 gives 17:00, so that hour 17 is
// offered whole.
std::pair<std::optional<QDateTime>, std::optional<QDateTime>> pickerBounds(const OpenTime &slot, const QDate &date)
{
    // The picker offers the hours after the lower bound's hour, from the
    // lower bound's minute in the first of them, and up to the upper bound's
    // hour, below its minute in the last (the whole hour when that minute is 0).
    const QTime start = clockOf(slot.startTime);
    const QTime end = clockOf(slot.endTime);
    // A slot from hour 0 has no earlier hour to stand for: its times are
    // offered from 01:00 on.
    std::optional<QDateTime> lower;
    if (start.hour() > 0)
        lower = QDateTime(date, QTime(start.hour() - 1, start.minute()));
    // An end of 00:00 meets neither branch below and leaves the picker without an upper bound.
    std::optional<QDateTime> upper;
    if (end.minute() != 0)
        upper = QDateTime(date, QTime(end.hour(), end.minute()));
    else if (end.hour() > 0)
        upper = QDateTime(date, QTime(end.hour() - 1, 0));
    return {lower, upper};
}

} // namespace OpenTimeRules

namespace OpenDays {

namespace {

QStringList entries(const QString &openDays)
{
    // Splitting an empty string yields one empty entry, which would turn the first day added into
    // ",3".
    return openDays.isEmpty() ? QStringList() : openDays.split(QLatin1Char(','));
}

} // namespace

bool contains(const QString &openDays, int weekday)
{
    return entries(openDays).contains(QString::number(weekday));
}

QString toggle(const QString &openDays, int weekday)
{
    QStringList list = entries(openDays);
    const QString day = QString::number(weekday);
    if (list.contains(day)) {
        list.removeOne(day);
    } else {
        list.append(day);
        // Sorted as text, which is also number order for single digits: adding 3 to "1,5" gives
        // "1,3,5".
        list.sort();
    }
    return list.join(QLatin1Char(','));
}

int weekdayOf(const QDate &date)
{
    // Qt counts Monday as 1 to Sunday as 7; the remainder makes Sunday 0 and leaves the others as
    // they are.
    return date.dayOfWeek() % 7;
}

QString weekdayName(const QDate &date)
{
    static const QStringList kNames{QStringLiteral("周一"), QStringLiteral("周二"), QStringLiteral("周三"),
                                    QStringLiteral("周四"), QStringLiteral("周五"), QStringLiteral("周六"),
                                    QStringLiteral("周日")};
    // Indexed by Qt's own numbering, not by weekdayOf(). An invalid date has day 0, so the index
    // is -1 and value() returns an empty name.
    return kNames.value(date.dayOfWeek() - 1);
}

} // namespace OpenDays
