#pragma once

// One table of calls per service: each row names the call, the request it
// must send (method, path, parameters with their JSON types) and what the
// method gives back for a "0000" reply, another code, a failed request and a
// "0000" reply whose data cannot be read.

#include "fake_service.h"
#include "model/result.h"
#include "ordered_params.h"
#include "platform/kv_store.h"
#include "service/lost_answers.h"
#include "test_env.h"

#include <QJsonDocument>
#include <QTest>

#include <functional>

namespace ServiceTable {

// What a method reduced its reply to, as a short text the table can name.
inline QString describe(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}
inline QString describe(const QString &s)
{
    return QStringLiteral("text:") + s;
}
template <class T> QString describe(const QList<T> &list)
{
    return QStringLiteral("list:%1").arg(list.size());
}
template <class T> QString describe(const std::optional<T> &value)
{
    return value ? QStringLiteral("some") : QStringLiteral("none");
}
template <class T> QString describe(const Result<T> &r)
{
    return r.code + (r.data ? QStringLiteral("+data") : QString());
}

template <class T> QCoro::Task<QString> describeTask(QCoro::Task<T> task)
{
    co_return describe(co_await std::move(task));
}

struct Call
{
    std::function<QCoro::Task<QString>()> run;
};

struct Reduction
{
    QString ok;         // "0000" with data
    QString other;      // "0102" with the same data
    QString failure;    // status 500: the frame's "9999" map
    QString unreadable; // "0000" with data that does not convert
};

// The eight rules, as their outcomes.
namespace Rule {
// `readable`: how many entries of the row's unreadable data still read (the
// others are left out, one by one).
inline Reduction list(int n, int readable = 0)
{
    const QString l = QStringLiteral("list:%1").arg(n);
    return {l, l, QStringLiteral("list:0"), QStringLiteral("list:%1").arg(readable)};
}
inline Reduction record()
{
    return {QStringLiteral("some"), QStringLiteral("none"), QStringLiteral("none"), QStringLiteral("none")};
}
inline Reduction text(const QString &t)
{
    return {QStringLiteral("text:") + t, QStringLiteral("text:"), QStringLiteral("text:"), QStringLiteral("text:")};
}
inline Reduction flag()
{
    return {QStringLiteral("true"), QStringLiteral("false"), QStringLiteral("false"), QStringLiteral("false")};
}
inline Reduction success()
{
    return {QStringLiteral("true"), QStringLiteral("false"), QStringLiteral("false"), QStringLiteral("true")};
}
// A "0000" whose data cannot be read stays a success, without the data.
inline Reduction envelope()
{
    return {QStringLiteral("0000+data"), QStringLiteral("0102+data"), QStringLiteral("9999"), QStringLiteral("0000")};
}
// An envelope whose data is taken as it comes.
inline Reduction envelopeAnyData()
{
    return {QStringLiteral("0000+data"), QStringLiteral("0102+data"), QStringLiteral("9999"),
            QStringLiteral("0000+data")};
}
inline Reduction data()
{
    return {QStringLiteral("some"), QStringLiteral("some"), QStringLiteral("none"), QStringLiteral("none")};
}
} // namespace Rule

} // namespace ServiceTable

Q_DECLARE_METATYPE(ServiceTable::Call)
Q_DECLARE_METATYPE(ServiceTable::Reduction)

// The call as a plain (non-coroutine) lambda: g++ 12 cannot compile braced
// lists inside an awaited expression, and the arguments may hold some.
#define SERVICE_CALL(...)                                                                                              \
    ServiceTable::Call                                                                                                 \
    {                                                                                                                  \
        [] { return ServiceTable::describeTask(__VA_ARGS__); }                                                         \
    }

namespace ServiceTable {

inline void addColumns()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<OrderedParams>("params");
    QTest::addColumn<QJsonValue>("data");
    QTest::addColumn<QJsonValue>("bad");
    QTest::addColumn<Reduction>("reduction");
}

inline void addRow(const char *name, const Call &call, const QByteArray &method, const QString &path,
                   const OrderedParams &params, const QJsonValue &data, const QJsonValue &bad,
                   const Reduction &reduction)
{
    QTest::newRow(name) << call << method << path << params << data << bad << reduction;
}

inline QString jsonText(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

inline QString queryText(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QString::number(v.toInteger());
}

// A GET carries exactly the parameters as query texts, in the row's order; a
// POST exactly the body, with the JSON types of the table (1 is not true, null
// is not absent).
inline bool sameParams(const FakeService::Recorded &r, const OrderedParams &params, QString *why)
{
    if (r.method == "POST") {
        if (r.json() == params.object())
            return true;
        *why = QStringLiteral("body %1, expected %2").arg(jsonText(r.json()), jsonText(params.object()));
        return false;
    }
    QStringList keys;
    for (const auto &[key, value] : r.query.queryItems())
        keys << key;
    if (keys != params.keys()) {
        *why = QStringLiteral("query %1, expected the keys %2").arg(r.query.toString(), params.keys().join(u','));
        return false;
    }
    for (const auto &[key, value] : params.items) {
        if (r.queryValue(key) != queryText(value)) {
            *why = QStringLiteral("query %1: %2, expected %3").arg(key, r.queryValue(key), queryText(value));
            return false;
        }
    }
    return true;
}

// Runs the current row against `service` in the four reply scenarios.
inline void checkRow(FakeService &service)
{
    QFETCH(Call, call);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(OrderedParams, params);
    QFETCH(QJsonValue, data);
    QFETCH(QJsonValue, bad);
    QFETCH(Reduction, reduction);

    struct Scenario
    {
        QString name;
        FakeService::Reply reply;
        QString expected;
    };
    const Scenario scenarios[] = {
        {QStringLiteral("0000"), FakeService::ok(data), reduction.ok},
        {QStringLiteral("0102"), FakeService::envelope(QStringLiteral("0102"), QStringLiteral("删除失败"), data),
         reduction.other},
        {QStringLiteral("status 500"), FakeService::status(500), reduction.failure},
        {QStringLiteral("unreadable data"), FakeService::ok(bad), reduction.unreadable},
    };
    for (const Scenario &s : scenarios) {
        // Each scenario is a first try: a create an earlier scenario left
        // unsettled would otherwise hold this one back for its span.
        QVERIFY(KvStore::instance().remove(LostAnswers::kStoreKey));
        LostAnswers::instance().reset();
        service.clearRequests();
        service.on(method, path, s.reply);
        const QString got = await(call.run());
        QVERIFY2(got == s.expected, qPrintable(QStringLiteral("%1: got %2, expected %3").arg(s.name, got, s.expected)));
        const auto requests = service.requests(path);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].method, method);
        // A create reads its list around the POST; nothing else goes out.
        for (const FakeService::Recorded &r : service.requests()) {
            if (r.path != path)
                QVERIFY2(method == "POST" && r.method == "GET", qPrintable(r.path));
        }
        QString why;
        QVERIFY2(sameParams(requests[0], params, &why), qPrintable(why));
    }
}

} // namespace ServiceTable
