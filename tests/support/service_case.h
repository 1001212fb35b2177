#pragma once

#include "fake_service.h"
#include "model/result.h"
#include "ordered_params.h"
#include "service_fixture.h"
#include "test_env.h"

#include <QJsonDocument>
#include <QList>
#include <QString>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

// Table-driven checks of service methods against the fake service: each row
// names a call, the request it must send (method, path, parameters with their
// JSON types) and a summary of what the call gives back on "0000", on another
// code and on the frame's failure map.
namespace ServiceCase {

// Runs one service call to its end and summarises the outcome.
using Call = std::function<QString()>;

} // namespace ServiceCase

// Declared before the first QFETCH or addColumn of it: an optimised build
// instantiates the metatype at that first use.
Q_DECLARE_METATYPE(ServiceCase::Call)

namespace ServiceCase {

// Summaries of the reduced values.
template <class T> QString summary(const QList<T> &list)
{
    return QStringLiteral("list:%1").arg(list.size());
}
inline QString summary(const std::optional<QString> &text)
{
    return text ? QStringLiteral("text:") + *text : QStringLiteral("none");
}
inline QString summary(const std::optional<QJsonObject> &map)
{
    return map ? QString::fromUtf8(QJsonDocument(*map).toJson(QJsonDocument::Compact)) : QStringLiteral("none");
}
template <class T> QString summary(const std::optional<T> &record)
{
    return record ? QStringLiteral("record") : QStringLiteral("none");
}
inline QString summary(bool flag)
{
    return flag ? QStringLiteral("true") : QStringLiteral("false");
}
inline QString summary(qint64 count)
{
    return QStringLiteral("count:%1").arg(count);
}
inline QString summary(const QJsonObject &map)
{
    return QString::fromUtf8(QJsonDocument(map).toJson(QJsonDocument::Compact));
}
template <class T> QString summary(const Result<T> &r)
{
    return r.code + (r.data ? QStringLiteral("+data") : QString());
}

// `make` starts the call: [] { return PortfolioService::getCount(); }
template <class F> Call call(F make)
{
    return [make] { return summary(await(make())); };
}

// What a GET sends for a JSON value.
inline QString queryText(const QJsonValue &v)
{
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.isDouble())
        return QString::number(v.toInteger());
    return v.toString();
}

inline void addColumns()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<OrderedParams>("params");
    QTest::addColumn<QJsonValue>("data");      // the data of the scripted replies
    QTest::addColumn<QStringList>("outcomes"); // on "0000", on "0002" with the same data, on a failed request
}

// The request recorded for the last call matches the row.
inline void checkRequest(const FakeService &service, const QByteArray &method, const QString &path,
                         const OrderedParams &params)
{
    const auto requests = service.requests(path);
    QCOMPARE(requests.size(), 1);
    const FakeService::Recorded &r = requests.first();
    QCOMPARE(r.method, method);
    if (method == "GET") {
        QVERIFY(r.body.isEmpty());
        QStringList keys;
        for (const auto &item : r.query.queryItems())
            keys << item.first;
        QCOMPARE(keys, params.keys()); // in the order the row lists them
        for (const auto &[key, value] : params.items)
            QCOMPARE(r.queryValue(key), queryText(value));
    } else {
        // Types count: 1 is not true and not "1".
        QCOMPARE(r.json(), params.object());
        QVERIFY(r.query.isEmpty());
    }
}

// Runs the current row three times: "0000", another code, a failure.
inline void runRow(FakeService &service)
{
    QFETCH(Call, call);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(OrderedParams, params);
    QFETCH(QJsonValue, data);
    QFETCH(QStringList, outcomes);
    QCOMPARE(outcomes.size(), 3);

    service.on(method, path, FakeService::ok(data));
    service.clearRequests();
    QCOMPARE(call(), outcomes[0]);
    checkRequest(service, method, path, params);
    if (QTest::currentTestFailed())
        return;

    service.on(method, path, FakeService::envelope(QStringLiteral("0002"), QStringLiteral("不可以"), data));
    QCOMPARE(call(), outcomes[1]);

    service.on(method, path, FakeService::status(500));
    QCOMPARE(call(), outcomes[2]);
}

// The outcomes of the reduction rules, on "0000", on another code with the
// same data, and on the frame's failure map.
namespace Rule {
inline const QStringList record{QStringLiteral("record"), QStringLiteral("none"), QStringLiteral("none")};
inline const QStringList flag{QStringLiteral("true"), QStringLiteral("false"), QStringLiteral("false")}; // data true
inline const QStringList envelope{QStringLiteral("0000+data"), QStringLiteral("0002+data"), QStringLiteral("9999")};
inline const QStringList failure{QStringLiteral("9999"), QStringLiteral("9999"), QStringLiteral("9999")};
inline const QStringList nothing{QStringLiteral("none"), QStringLiteral("none"), QStringLiteral("none")};
inline QStringList list(int n)
{
    const QString got = QStringLiteral("list:%1").arg(n);
    return {got, got, QStringLiteral("list:0")};
}
inline QStringList count(int n)
{
    return {QStringLiteral("count:%1").arg(n), QStringLiteral("count:0"), QStringLiteral("count:0")};
}
// Record rule on a text.
inline QStringList text(const QString &t)
{
    return {QStringLiteral("text:") + t, QStringLiteral("none"), QStringLiteral("none")};
}
// Data rule: the code is not tested.
inline QStringList data(const QString &got, const QString &onFailure = QStringLiteral("none"))
{
    return {got, got, onFailure};
}
} // namespace Rule

// A fake service and a private store for each test function.
using Fixture = ServiceFixture;

} // namespace ServiceCase
