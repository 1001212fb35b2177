/*
 * Carries slots, single days and the global settings between JSON and their structs, and hashes
 * slots and days. openTimesText() and ScheduleDay::toJson() build their slot arrays with one
 * helper, so both send the same shape. The readers treat an empty slot list differently: a day
 * folds it into none, the settings keep it.
 */
#include "model/schedule.h"

#include "model/digit_text.h"
#include "model/json_reader.h"

#include <QJsonDocument>

QJsonObject OpenTime::toJson() const
{
    return {
        {QStringLiteral("startTime"), startTime},
        {QStringLiteral("endTime"), endTime},
        {QStringLiteral("planLimit"), planLimit},
    };
}

std::optional<OpenTime> OpenTime::fromJson(const QJsonObject &json)
{
    JsonReader r(json);
    OpenTime t;
    t.startTime = r.reqInt(QStringLiteral("startTime"));
    t.endTime = r.reqInt(QStringLiteral("endTime"));
    t.planLimit = r.reqInt(QStringLiteral("planLimit"));
    return r.finish(std::move(t));
}

size_t qHash(const OpenTime &slot, size_t seed) noexcept
{
    // XOR ignores order, so a slot with start and end swapped gets the same hash, and an equal
    // start and end cancel out. Such slots merely collide; operator== still tells them apart.
    return (::qHash(slot.startTime) ^ ::qHash(slot.endTime) ^ ::qHash(slot.planLimit)) ^ seed;
}

namespace {

QJsonArray slotsJson(const QList<OpenTime> &slotList)
{
    QJsonArray out;
    for (const OpenTime &t : slotList)
        out.append(t.toJson());
    return out;
}

} // namespace

QString openTimesText(const QList<OpenTime> &slotList)
{
    return QString::fromUtf8(QJsonDocument(slotsJson(slotList)).toJson(QJsonDocument::Compact));
}

QJsonObject ScheduleDay::toJson() const
{
    // Null goes out for a missing and for an empty list alike, so a day with an empty list in
    // memory comes back with none and no longer compares equal to the one sent.
    const bool hasSlots = openTimes && !openTimes->isEmpty();
    return {
        {QStringLiteral("photogId"), photogId},
        {QStringLiteral("planLimit"), planLimit},
        {QStringLiteral("time"), QString::number(time)},
        {QStringLiteral("openType"), openType},
        {QStringLiteral("openTimes"), hasSlots ? QJsonValue(slotsJson(*openTimes)) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("isOpen"), isOpen},
    };
}

std::optional<ScheduleDay> ScheduleDay::fromJson(const QJsonObject &json)
{
    JsonReader r(json);
    ScheduleDay d;
    // listOr gives a plain list, in which absent and empty look the same, so both leave openTimes
    // unset.
    const QList<OpenTime> slotList = r.listOr<OpenTime>(QStringLiteral("openTimes"));
    if (!slotList.isEmpty())
        d.openTimes = slotList;
    d.photogId = r.reqInt(QStringLiteral("photogId"));
    d.planLimit = r.reqInt(QStringLiteral("planLimit"));
    d.time = DigitText::req(r, QStringLiteral("time"));
    d.openType = r.reqInt(QStringLiteral("openType"));
    d.isOpen = r.reqInt(QStringLiteral("isOpen"));
    return r.finish(std::move(d));
}

size_t qHash(const ScheduleDay &day, size_t seed) noexcept
{
    // The hash draws on the same six fields that operator== compares; a field added to the struct
    // belongs here too, or days differing only in it will collide.
    size_t h = ::qHash(day.photogId) ^ ::qHash(day.planLimit) ^ ::qHash(day.time) ^ ::qHash(day.openType) ^
               ::qHash(day.isOpen);
    if (day.openTimes) {
        size_t slotHash = 1; // a present list, even empty, hashes apart from none
        // The factor 31 makes the order of slots count, as it does in list equality: slot hashes a
        // and b give (31 + a) * 31 + b, not the same sum as b before a. Overflow just wraps, since
        // size_t is unsigned.
        for (const OpenTime &t : *day.openTimes)
            slotHash = slotHash * 31 + qHash(t);
        h ^= slotHash;
    }
    return h ^ seed;
}

std::optional<ScheduleSetting> ScheduleSetting::fromJson(const QJsonObject &json)
{
    JsonReader r(json);
    ScheduleSetting s;
    const QJsonValue slotList = json.value(QStringLiteral("openTimes"));
    // The raw value is tested first so that a missing key or null leaves openTimes unset, while
    // anything else must read as a list.
    if (!slotList.isUndefined() && !slotList.isNull())
        s.openTimes = r.reqList<OpenTime>(QStringLiteral("openTimes"));
    s.photogId = r.reqInt(QStringLiteral("photogId"));
    s.reservable = r.reqInt(QStringLiteral("reservable"));
    s.planLimit = r.reqInt(QStringLiteral("planLimit"));
    s.openDays = r.reqText(QStringLiteral("openDays"));
    s.openType = r.reqInt(QStringLiteral("openType"));
    s.remindTime = r.optInt(QStringLiteral("remindTime"));
    return r.finish(std::move(s));
}
