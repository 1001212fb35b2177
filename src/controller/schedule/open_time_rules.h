#pragma once

#include "model/plan.h"
#include "model/schedule.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// Bookable slots (OpenTime) and the rules both settings dialogs and the plan
// dialog share. A slot's times are clock times put on the reference date,
// 1 January 1971 in local time; a slot holds the times in [start, end).
namespace OpenTimeRules {

inline constexpr qint64 kHalfHourMs = 30 * 60 * 1000;
inline constexpr qint64 kDefaultSlotLimit = 2;

[[nodiscard]] QDate referenceDate();
// hour:minute on the reference date, in milliseconds.
[[nodiscard]] qint64 slotTime(int hour, int minute);
// The local clock time (hour, minute, second) of an instant, on the reference date.
[[nodiscard]] qint64 timeOfDay(qint64 ms);
// The instant at the clock time (hour and minute) of `clock` on the local date of `dayOrTime`.
[[nodiscard]] qint64 atClock(qint64 dayOrTime, qint64 clock);

// What the slot dialog opens with: the edited slot; else from the end of the
// last slot to the next full hour (00:00 after hour 23); else 08:00 to 09:00.
// The limit is 2 unless the edited slot has its own.
[[nodiscard]] OpenTime initialSlot(const std::optional<OpenTime> &last, const std::optional<OpenTime> &edited);

// Why the slot dialog refuses a start and end ("结束时间需大于开始时间",
// "时间段不能小于半小时"); empty when they make a slot.
[[nodiscard]] QString refusal(qint64 start, qint64 end);

// Half-open ranges: slots that only touch do not overlap.
[[nodiscard]] bool overlaps(const OpenTime &candidate, const OpenTime &listed);
// "该时段与 09:00 - 12:00 重叠了".
[[nodiscard]] QString overlapText(const OpenTime &listed);
// "09:00 - 12:00".
[[nodiscard]] QString rangeText(const OpenTime &slot);

// The list operations. Each gives the refusal, empty when the list changed.
// Adding appends and sorts by start; editing replaces the first equal slot in
// place (no new sort) and skips slots with the edited one's range in the
// overlap test; deleting removes the first equal slot and may leave the list empty.
QString add(std::optional<QList<OpenTime>> &list, const OpenTime &slot);
QString edit(std::optional<QList<OpenTime>> &list, const OpenTime &edited, const OpenTime &slot);
void remove(std::optional<QList<OpenTime>> &list, const OpenTime &slot);

// The plan dialog's view of a day's slots. `dayPlans` are the plans of that
// day; the plan being edited counts too.
[[nodiscard]] int plansIn(const OpenTime &slot, const QList<Plan> &dayPlans);
[[nodiscard]] bool isOver(const OpenTime &slot, const QList<Plan> &dayPlans);
// The clock time of the edited plan's saved time lies in the slot (dates aside).
[[nodiscard]] bool isOriginal(const OpenTime &slot, const std::optional<qint64> &savedTime);

// Where a plan sits among a day's slots.
struct SlotChoice
{
    std::optional<OpenTime> slot;
    std::optional<qint64> time;
};
// With no time yet, the first free slot's start on `dayTime`'s date. Then the
// first slot that holds the time and is free, or holds the saved time; else
// the first free slot, the time moved to its start on its own date. When all
// are full the choice stays (a slot of another list is dropped).
[[nodiscard]] SlotChoice choose(const QList<OpenTime> &slotList, const QList<Plan> &dayPlans, SlotChoice current,
                                qint64 dayTime, const std::optional<qint64> &savedTime);

// The time picker's lower and upper bound for a slot on `date`, such that it
// offers exactly the times of [start, end).
[[nodiscard]] std::pair<std::optional<QDateTime>, std::optional<QDateTime>> pickerBounds(const OpenTime &slot,
                                                                                         const QDate &date);

} // namespace OpenTimeRules

// The open weekdays of a setting: their numbers (Monday 1 … Saturday 6,
// Sunday 0) as decimal texts joined by ","; an empty text opens none.
namespace OpenDays {

[[nodiscard]] bool contains(const QString &openDays, int weekday);
// Removes the first equal entry, or appends the day and sorts all entries
// as texts (entries the back end sent unsorted stay so until an addition).
[[nodiscard]] QString toggle(const QString &openDays, int weekday);
// Sunday 0 … Saturday 6.
[[nodiscard]] int weekdayOf(const QDate &date);
// "周一" … "周日".
[[nodiscard]] QString weekdayName(const QDate &date);

} // namespace OpenDays
