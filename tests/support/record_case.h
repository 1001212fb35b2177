#pragma once

#include <QJsonObject>
#include <QStringList>
#include <QTest>

#include <functional>

// Table-driven checks of which JSON objects a record's fromJson accepts.
namespace RecordCase {

using Reader = std::function<bool(const QJsonObject &)>;

} // namespace RecordCase

// Declared before the first QFETCH or addColumn of it: an optimised build
// instantiates the metatype at that first use.
Q_DECLARE_METATYPE(RecordCase::Reader)

namespace RecordCase {

template <class T> Reader reader()
{
    return [](const QJsonObject &json) { return T::fromJson(json).has_value(); };
}

inline void addColumns()
{
    QTest::addColumn<Reader>("read");
    QTest::addColumn<QJsonObject>("json");
    QTest::addColumn<bool>("readable");
}

inline void addRow(const QString &name, const Reader &read, const QJsonObject &json, bool readable)
{
    QTest::newRow(qPrintable(name)) << read << json << readable;
}

// The sample reads; without any one of `required`, or with it null, it does not.
inline void addRequiredRows(const QString &record, const Reader &read, const QJsonObject &sample,
                            const QStringList &required)
{
    addRow(record + QStringLiteral(" sample"), read, sample, true);
    for (const QString &key : required) {
        QJsonObject missing = sample;
        missing.remove(key);
        addRow(record + QStringLiteral(" without ") + key, read, missing, false);
        QJsonObject null = sample;
        null.insert(key, QJsonValue::Null);
        addRow(record + QStringLiteral(" null ") + key, read, null, false);
    }
}

inline void runRow()
{
    QFETCH(Reader, read);
    QFETCH(QJsonObject, json);
    QFETCH(bool, readable);
    QCOMPARE(read(json), readable);
}

} // namespace RecordCase
