#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// Typed reads of a record's JSON keys. A required key that is missing, null or
// of another type, or an optional key of another type, marks the whole read as
// failed; the record's fromJson then returns nothing instead of a half-filled
// record. Defaults apply when a key is absent or null.
class JsonReader
{
public:
    explicit JsonReader(const QJsonObject &object)
        : m_o(object)
    {}

    [[nodiscard]] bool ok() const { return m_ok; }
    [[nodiscard]] const QJsonObject &object() const { return m_o; }

    // Integers: a JSON number without a fraction.
    qint64 reqInt(const QString &key);
    std::optional<qint64> optInt(const QString &key);
    qint64 intOr(const QString &key, qint64 fallback);

    // "Integer or numeric text": a number, or a text holding a decimal integer.
    qint64 reqIntOrText(const QString &key);
    std::optional<qint64> optIntOrText(const QString &key);
    qint64 intOrTextOr(const QString &key, qint64 fallback);

    // Any JSON number.
    double reqNumber(const QString &key);
    std::optional<double> optNumber(const QString &key);
    double numberOr(const QString &key, double fallback);

    QString reqText(const QString &key);
    std::optional<QString> optText(const QString &key);
    QString textOr(const QString &key, const QString &fallback = {});

    bool reqBool(const QString &key);
    bool boolOr(const QString &key, bool fallback);

    QJsonObject reqObject(const QString &key);
    std::optional<QJsonObject> optObject(const QString &key);
    QJsonArray arrayOr(const QString &key);

    // A JSON object sent as text ("{\"Make\":\"Canon\"}"): the key holds a text
    // that must decode to an object.
    QJsonObject reqObjectInText(const QString &key);

    // Nested records: T::fromJson(QJsonObject) -> std::optional<T>.
    template <class T> T reqRecord(const QString &key)
    {
        const QJsonObject o = reqObject(key);
        if (!m_ok)
            return T{};
        return take(T::fromJson(o));
    }
    template <class T> std::optional<T> optRecord(const QString &key)
    {
        const auto o = optObject(key);
        if (!o)
            return std::nullopt;
        auto r = T::fromJson(*o);
        if (!r)
            fail();
        return r;
    }
    // A list of records; absent or null gives an empty list.
    template <class T> QList<T> listOr(const QString &key) { return listOf<T>(arrayOr(key)); }
    template <class T> QList<T> reqList(const QString &key)
    {
        const QJsonValue v = m_o.value(key);
        if (!v.isArray()) {
            fail();
            return {};
        }
        return listOf<T>(v.toArray());
    }

    void fail() { m_ok = false; }

    // The record when every read succeeded, else nothing.
    template <class T> std::optional<T> finish(T &&value) const
    {
        if (!m_ok)
            return std::nullopt;
        return std::optional<T>(std::forward<T>(value));
    }

    // Shared conversions, usable on their own.
    static std::optional<qint64> toInt(const QJsonValue &v);
    static std::optional<qint64> toIntOrText(const QJsonValue &v);
    static std::optional<QJsonObject> objectFromText(const QJsonValue &v);

private:
    template <class T> T take(std::optional<T> &&r)
    {
        if (!r) {
            fail();
            return T{};
        }
        return std::move(*r);
    }
    template <class T> QList<T> listOf(const QJsonArray &array)
    {
        QList<T> out;
        out.reserve(array.size());
        for (const QJsonValue &item : array) {
            if (!item.isObject()) {
                fail();
                return {};
            }
            auto r = T::fromJson(item.toObject());
            if (!r) {
                fail();
                return {};
            }
            out.append(std::move(*r));
        }
        return out;
    }

    QJsonObject m_o;
    bool m_ok = true;
};

// Writing optional fields: nothing becomes null.
template <class T> QJsonValue jsonOrNull(const std::optional<T> &v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

// A map written as its compact JSON text (how the photos' EXIF values travel).
inline QString jsonTextOf(const QJsonObject &map)
{
    return QString::fromUtf8(QJsonDocument(map).toJson(QJsonDocument::Compact));
}
