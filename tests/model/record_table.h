#pragma once

// One table for what a record's reader accepts: a sample reply, one key
// changed (removed, nulled or given another type), and whether the record is
// still read. A refused record must come back as nothing, never half-filled.

#include <QJsonObject>
#include <QJsonValue>
#include <QTest>

#include <functional>

namespace RecordTable {

struct Reader
{
    std::function<bool(const QJsonObject &)> reads; // true when fromJson gave a record
};

} // namespace RecordTable

// Declared before the first QFETCH or addColumn of it: an optimised build
// instantiates the metatype at that first use.
Q_DECLARE_METATYPE(RecordTable::Reader)

namespace RecordTable {

template <class T> Reader readerOf()
{
    return {[](const QJsonObject &o) { return T::fromJson(o).has_value(); }};
}

// Stands for "the key is absent" in the value column.
inline const QJsonValue kRemoved(QJsonValue::Undefined);

inline void addColumns()
{
    QTest::addColumn<Reader>("reader");
    QTest::addColumn<QJsonObject>("sample");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("accepted");
}

inline void addRow(const char *name, const Reader &reader, const QJsonObject &sample, const QString &key,
                   const QJsonValue &value, bool accepted)
{
    QTest::newRow(name) << reader << sample << key << value << accepted;
}

inline void checkRow()
{
    QFETCH(Reader, reader);
    QFETCH(QJsonObject, sample);
    QFETCH(QString, key);
    QFETCH(QJsonValue, value);
    QFETCH(bool, accepted);
    QVERIFY2(reader.reads(sample), "the unchanged sample must read");
    if (value.isUndefined())
        sample.remove(key);
    else
        sample.insert(key, value);
    QCOMPARE(reader.reads(sample), accepted);
}

} // namespace RecordTable
