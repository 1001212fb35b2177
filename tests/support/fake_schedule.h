/*
 * Answers schedule requests from records a test puts in the public members, mostly built with the
 * static helpers. serve hands each request to answer, which is const and so leaves the records
 * alone, and then lets hold mark the reply as waiting. Times are milliseconds since the epoch made
 * from local dates, and the month and day queries select records by comparing those numbers. Tests
 * should therefore build request times with at() too, so that both sides agree on where a day
 * begins.
 */
#pragma once

#include "fake_service.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <functional>
#include <optional>

// The schedule's side of the service in memory, for the schedule's tests:
// the global setting (none until given), the day settings, the plans (by
// month and by day), the pending count and the reservations (by status, in
// pages), answered through a FakeService. `hold` decides which requests wait
// until the test releases them.
struct FakeSchedule
{
    // While this is empty the setting request still succeeds, with null as its data.
    std::optional<QJsonObject> setting;
    QList<QJsonObject> days;
    QList<QJsonObject> plans;
    QList<QJsonObject> reservations;
    std::function<bool(const FakeService::Recorded &)> hold;

    static qint64 at(QDate day, int hour = 0, int minute = 0)
    {
        // Uses the machine's local time zone, so the number for a given day differs between zones;
        // compare with at() rather than with a fixed number.
        return QDateTime(day, QTime(hour, minute)).toMSecsSinceEpoch();
    }
    // A clock time on 1 January 1971, as slots hold it.
    static qint64 clock(int hour, int minute = 0) { return at(QDate(1971, 1, 1), hour, minute); }
    static QJsonObject slot(int fromHour, int fromMinute, int toHour, int toMinute, qint64 limit)
    {
        // Both ends fall on the same date, so a slot running past midnight would end before it
        // starts.
        return {{QStringLiteral("startTime"), clock(fromHour, fromMinute)},
                {QStringLiteral("endTime"), clock(toHour, toMinute)},
                {QStringLiteral("planLimit"), limit}};
    }
    static QJsonObject globalSetting(const QString &openDays, qint64 limit, qint64 openType = 1,
                                     const QJsonValue &slotList = QJsonValue())
    {
        // Without a slotList, openTimes is sent as null rather than as an empty array.
        return {{QStringLiteral("openTimes"), slotList},     {QStringLiteral("photogId"), 10086},
                {QStringLiteral("reservable"), 1},           {QStringLiteral("planLimit"), limit},
                {QStringLiteral("openDays"), openDays},      {QStringLiteral("openType"), openType},
                {QStringLiteral("remindTime"), QJsonValue()}};
    }
    static QJsonObject day(QDate date, qint64 isOpen, qint64 limit, qint64 openType = 1,
                           const QJsonValue &slotList = QJsonValue())
    {
        // The day is identified by its local midnight, sent as a string; time() below reads it
        // back as a number.
        return {{QStringLiteral("openTimes"), slotList}, {QStringLiteral("photogId"), 10086},
                {QStringLiteral("planLimit"), limit},    {QStringLiteral("time"), QString::number(at(date))},
                {QStringLiteral("openType"), openType},  {QStringLiteral("isOpen"), isOpen}};
    }
    static QJsonObject plan(qint64 id, qint64 time, const QString &name = QStringLiteral("李女士"))
    {
        // Here time goes out as a number, unlike in day and reservation, and may be any moment of
        // the day.
        return {{QStringLiteral("id"), id},
                {QStringLiteral("name"), name},
                {QStringLiteral("mobile"), QStringLiteral("13800138000")},
                {QStringLiteral("time"), time},
                {QStringLiteral("status"), 0},
                {QStringLiteral("payStatus"), 0}};
    }
    static QJsonObject combo(qint64 id, const QString &title, qint64 price)
    {
        return {{QStringLiteral("id"), id},
                {QStringLiteral("title"), title},
                {QStringLiteral("cover"), QString()},
                {QStringLiteral("status"), 1},
                {QStringLiteral("price"), price}};
    }
    static QJsonObject reservation(qint64 id, qint64 status = 0)
    {
        // The default status 0 is the one that /reservation/count counts. The name is derived from
        // the id, so entries can be told apart in a list.
        return {{QStringLiteral("id"), id},
                {QStringLiteral("userId"), 501},
                {QStringLiteral("name"), QStringLiteral("客户%1").arg(id)},
                {QStringLiteral("mobile"), QStringLiteral("13900139000")},
                {QStringLiteral("time"), QString::number(at(QDate(2024, 3, 5)))},
                {QStringLiteral("status"), status},
                {QStringLiteral("createTime"), QString::number(at(QDate(2024, 3, 1), 10))}};
    }

    // Installs the handler; `this` must outlive the service's use of it.
    void serve(FakeService &service)
    {
        service.setHandler([this](const FakeService::Recorded &r) -> std::optional<FakeService::Reply> {
            // The reply is complete before hold is asked, so changing the records while it waits
            // does not alter what is sent on release. Paths without a reply never reach hold.
            std::optional<FakeService::Reply> reply = answer(r);
            if (reply && hold && hold(r))
                reply->hold = true;
            return reply;
        });
    }

private:
    // Goes through QVariant because time is a string in some records and a number in others:
    // "1700000000000" and 1700000000000 both read as the same value, while toInteger() alone would
    // give 0 for the string.
    static qint64 time(const QJsonObject &o) { return o.value(QStringLiteral("time")).toVariant().toLongLong(); }
    static qint64 query(const FakeService::Recorded &r, const QString &key) { return r.queryValue(key).toLongLong(); }
    static QJsonArray between(const QList<QJsonObject> &list, qint64 from, qint64 to)
    {
        QJsonArray out;
        for (const QJsonObject &o : list) {
            // from is included and to is not, so a record at midnight on 1 April belongs to April
            // and not to March as well.
            if (time(o) >= from && time(o) < to)
                out.append(o);
        }
        return out;
    }
    static qint64 nextMonth(qint64 start)
    {
        // Steps by calendar date, as months differ in length. Going to the first before adding a
        // month matters: 31 January becomes 1 January and then 1 February, and any start in
        // December gives 1 January of the next year.
        const QDate d = QDateTime::fromMSecsSinceEpoch(start).date();
        return at(QDate(d.year(), d.month(), 1).addMonths(1));
    }

public:
    // The reply to `r` from what is held; nothing for a path it does not serve.
    std::optional<FakeService::Reply> answer(const FakeService::Recorded &r) const
    {
        const QString &p = r.path;
        if (p == QLatin1String("/schedule/setting/info"))
            return FakeService::ok(setting ? QJsonValue(*setting) : QJsonValue());
        if (p == QLatin1String("/schedule/day/list")) {
            // The start is not rounded down: a startTime of 15 March returns the days from the
            // 15th to the end of March. /plan/list works the same way.
            const qint64 start = query(r, QStringLiteral("startTime"));
            return FakeService::ok(between(days, start, nextMonth(start)));
        }
        if (p == QLatin1String("/schedule/day/info")) {
            // A window of one millisecond makes this an exact match, so the time asked for must
            // equal the day's stored midnight. A day without its own setting gets null, not an
            // error.
            const QJsonArray found =
                between(days, query(r, QStringLiteral("time")), query(r, QStringLiteral("time")) + 1);
            return FakeService::ok(found.isEmpty() ? QJsonValue() : found.first());
        }
        if (p == QLatin1String("/plan/list")) {
            const qint64 start = query(r, QStringLiteral("startTime"));
            return FakeService::ok(between(plans, start, nextMonth(start)));
        }
        if (p == QLatin1String("/plan/list/day")) {
            // Covers 86,400,000 ms from dayTime as sent, without rounding it to midnight.
            const qint64 day = query(r, QStringLiteral("dayTime"));
            return FakeService::ok(between(plans, day, day + 24LL * 3600 * 1000));
        }
        if (p == QLatin1String("/reservation/count")) {
            qint64 n = 0;
            // The comparison adds 1 for each reservation of status 0. toInteger() gives 0 for a
            // missing status too, so such a record is counted.
            for (const QJsonObject &o : reservations)
                n += o.value(QStringLiteral("status")).toInteger() == 0;
            return FakeService::ok(n);
        }
        if (p == QLatin1String("/reservation/list")) {
            // Status is always compared, so 0 selects the pending ones here and does not mean all
            // of them.
            const qint64 status = query(r, QStringLiteral("status"));
            const qint64 offset = query(r, QStringLiteral("offset"));
            const qint64 limit = query(r, QStringLiteral("limit"));
            QJsonArray page;
            qint64 index = 0;
            for (const QJsonObject &o : reservations) {
                if (o.value(QStringLiteral("status")).toInteger() != status)
                    continue;
                // index counts matching reservations only, and moves on even when one lies outside
                // the page. For statuses 0, 1, 0, 0 with offset 1 and limit 1, the page holds the
                // third entry, which is the second match.
                if (index >= offset && index < offset + limit)
                    page.append(o);
                ++index;
            }
            return FakeService::ok(page);
        }
        if (p == QLatin1String("/reservation/info") || p == QLatin1String("/plan/info")) {
            const qint64 id = query(r, QStringLiteral("id"));
            // Both info paths share this search; the prefix chooses the list. If an id occurs
            // twice in it, the first record is returned.
            for (const QJsonObject &o : p.startsWith(QLatin1String("/plan")) ? plans : reservations) {
                if (o.value(QStringLiteral("id")).toInteger() == id)
                    return FakeService::ok(o);
            }
            // An unknown id is a failure envelope, unlike the day lookup above, which succeeds
            // with null.
            return FakeService::envelope(QStringLiteral("0004"), QStringLiteral("不存在"));
        }
        return std::nullopt;
    }
};
