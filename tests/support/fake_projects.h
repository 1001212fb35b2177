/*
 * Serves project lists from two vectors of JSON records that a test sets up, usually with project
 * or many, and may change between requests. The handler that serve installs reads them afresh for
 * each request, filters where the path calls for it and cuts out one page. It never changes them,
 * so moving a project from live to removed is up to the test.
 */
#pragma once

#include "fake_service.h"
#include "sample_json.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QTimeZone>

#include <functional>
#include <memory>

// A project service in memory for the list views' tests: pages of the search
// (by keyword, status, offset and limit), the removed list, the names and one
// project's record, answered through a FakeService. `hold` decides which
// requests wait until the test releases them.
struct FakeProjects
{
    // Both lists are served in the order they are held; nothing here sorts them.
    QList<QJsonObject> live;
    QList<QJsonObject> removed;
    std::function<bool(const FakeService::Recorded &)> hold;

    // A project as the service sends it, created at local noon of `day`.
    static QJsonObject project(qint64 id, const QString &title, QDate day = QDate(2024, 3, 15), qint64 status = 2)
    {
        // Noon keeps the calendar day the same when the time is read back in the local zone. Both
        // time fields get this value, createTime as a string and lastUpdateTime as a number.
        const qint64 at = QDateTime(day, QTime(12, 0)).toMSecsSinceEpoch();
        QJsonObject p = SampleJson::project(id);
        p.insert(QStringLiteral("title"), title);
        p.insert(QStringLiteral("draftPhotoCount"), 3);
        p.insert(QStringLiteral("finalPhotoCount"), 2);
        p.insert(QStringLiteral("cover"), QString());
        p.insert(QStringLiteral("status"), status);
        p.insert(QStringLiteral("statusRemoved"), 0);
        p.insert(QStringLiteral("statusLocked"), 0);
        p.insert(QStringLiteral("lastUpdateTime"), at);
        p.insert(QStringLiteral("createTime"), QString::number(at));
        return p;
    }

    // `n` projects numbered from `firstId`, one month older every `perMonth`.
    static QList<QJsonObject> many(int n, qint64 firstId = 1, int perMonth = 7)
    {
        QList<QJsonObject> out;
        // The integer division makes the groups: with perMonth 7, the first seven projects are
        // dated 10 December 2024, the next seven 10 November, and so on. perMonth must not be 0.
        for (int i = 0; i < n; ++i)
            out.append(project(firstId + i, QStringLiteral("项目%1").arg(firstId + i),
                               QDate(2024, 12, 10).addMonths(-(i / perMonth))));
        return out;
    }

    static QJsonArray page(const QList<QJsonObject> &list, const FakeService::Recorded &r)
    {
        // The list must be filtered already, as offset counts its entries. Of 45 entries, offset
        // 40 with limit 20 returns 5; an offset past the end or a limit of 0 returns none.
        const qsizetype offset = r.queryValue(QStringLiteral("offset")).toLongLong();
        const qsizetype limit = r.queryValue(QStringLiteral("limit")).toLongLong();
        QJsonArray out;
        for (qsizetype i = offset; i < list.size() && i < offset + limit; ++i)
            out.append(list.at(i));
        return out;
    }

    QJsonObject *find(qint64 id)
    {
        // live is searched first, so it wins if an id is in both lists. The pointer leads into the
        // list itself: a test can edit the record through it, but must not keep it once that list
        // is changed.
        for (QList<QJsonObject> *list : {&live, &removed}) {
            for (QJsonObject &p : *list) {
                if (p.value(QStringLiteral("id")).toInteger() == id)
                    return &p;
            }
        }
        return nullptr;
    }

    // Installs the handler; `self` must outlive the service's use of it.
    void serve(FakeService &service)
    {
        service.setHandler([this](const FakeService::Recorded &r) -> std::optional<FakeService::Reply> {
            std::optional<FakeService::Reply> reply;
            if (r.path == QLatin1String("/project/list/search")) {
                const QString keyword = r.queryValue(QStringLiteral("keyword"));
                const qint64 status = r.queryValue(QStringLiteral("status")).toLongLong();
                QList<QJsonObject> hits;
                for (const QJsonObject &p : std::as_const(live)) {
                    const qint64 s = p.value(QStringLiteral("status")).toInteger();
                    // Status 0 stands for every status. An empty keyword is contained in any
                    // title, so it filters nothing; otherwise the match is case-sensitive.
                    if ((status == 0 || s == status) && p.value(QStringLiteral("title")).toString().contains(keyword))
                        hits.append(p);
                }
                reply = FakeService::ok(page(hits, r));
            } else if (r.path == QLatin1String("/project/list/removed")) {
                reply = FakeService::ok(page(removed, r));
            } else if (r.path == QLatin1String("/project/names")) {
                QJsonArray names;
                for (const QJsonObject &p : std::as_const(live))
                    names.append(p.value(QStringLiteral("title")));
                reply = FakeService::ok(names);
            } else if (r.path == QLatin1String("/project/info")) {
                // find covers removed as well, so a removed project's record can still be opened
                // by id.
                const QJsonObject *p = find(r.queryValue(QStringLiteral("id")).toLongLong());
                reply = p ? FakeService::ok(*p)
                          : FakeService::envelope(QStringLiteral("0101"), QStringLiteral("项目不存在"));
            }
            // hold is asked only about paths answered above, and after the reply was built:
            // releasing it later sends the data as it was on arrival.
            if (reply && hold && hold(r))
                reply = FakeService::held(*reply);
            return reply;
        });
    }
};
