#pragma once

#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

// One bookable slot. Times are the milliseconds of that clock time on
// 1 January 1971, local time.
struct OpenTime
{
    qint64 startTime = 0;
    qint64 endTime = 0;
    qint64 planLimit = 0;

    friend bool operator==(const OpenTime &, const OpenTime &) = default;

    [[nodiscard]] QJsonObject toJson() const;
    static std::optional<OpenTime> fromJson(const QJsonObject &json);
};

size_t qHash(const OpenTime &slot, size_t seed = 0) noexcept;

// Slots as the compact JSON text that the settings saves send.
[[nodiscard]] QString openTimesText(const QList<OpenTime> &slotList);

// The settings of one day of the schedule.
struct ScheduleDay
{
    // The day's slots. Reading turns a missing or empty list into none; in
    // memory an empty list (a day derived from the global setting) differs
    // from none.
    std::optional<QList<OpenTime>> openTimes;
    qint64 photogId = 0;
    qint64 planLimit = 0;
    qint64 time = 0;     // the day's local midnight; sent as digit text
    qint64 openType = 1; // 1 全天, 2 自定义场次
    qint64 isOpen = 0;   // 1 open for bookings

    friend bool operator==(const ScheduleDay &, const ScheduleDay &) = default;

    [[nodiscard]] QJsonObject toJson() const;
    static std::optional<ScheduleDay> fromJson(const QJsonObject &json);
};

size_t qHash(const ScheduleDay &day, size_t seed = 0) noexcept;

// The global schedule settings.
struct ScheduleSetting
{
    std::optional<QList<OpenTime>> openTimes; // an empty list stays empty
    qint64 photogId = 0;
    qint64 reservable = 0; // 1: clients may book in the mini-program
    qint64 planLimit = 0;
    QString openDays; // weekdays joined by ",": 0 Sunday … 6 Saturday
    qint64 openType = 1;
    std::optional<qint64> remindTime; // hours: 1, 2, 5, 24 or 48

    static std::optional<ScheduleSetting> fromJson(const QJsonObject &json);
};

Q_DECLARE_METATYPE(OpenTime)
Q_DECLARE_METATYPE(ScheduleDay)
Q_DECLARE_METATYPE(ScheduleSetting)
