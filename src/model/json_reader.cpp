/*
 * Looks up keys of one JSON object and converts each value strictly by its type. The required
 * readers fail the reader on a missing or wrong value and still return zero, false or something
 * empty, so a caller can read its fields in a row and check once at the end. The optional ones
 * take absent and null as no value, yet fail on a wrong type. The variants with a fallback follow
 * the optional rules.
 */
#include "model/json_reader.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>
#include <limits>

namespace {
// QJsonObject::value() gives undefined for a missing key, so a key left out and an explicit null
// count the same.
bool absent(const QJsonValue &v)
{
    return v.isUndefined() || v.isNull();
}
} // namespace

std::optional<qint64> JsonReader::toInt(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    // Integers parsed from JSON keep their exact 64-bit value.
    const qint64 i = v.toInteger(std::numeric_limits<qint64>::min());
    // The minimum is the fallback passed to toInteger, so any other result is a real integer.
    if (i != std::numeric_limits<qint64>::min())
        return i;
    // Only whole numbers pass: 2.5 differs from its truncated 2. The bound stays below 2^63, about
    // 9.22e18, so the cast cannot overflow.
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e18)
        return static_cast<qint64>(d);
    return std::nullopt;
}

std::optional<qint64> JsonReader::toIntOrText(const QJsonValue &v)
{
    if (v.isString()) {
        bool ok = false;
        // Outer blanks and a sign are accepted, so " -12 " gives -12; an empty text, "1.5" or a
        // number beyond 64 bits gives nothing.
        const qint64 i = v.toString().trimmed().toLongLong(&ok, 10);
        return ok ? std::optional<qint64>(i) : std::nullopt;
    }
    return toInt(v);
}

std::optional<QJsonObject> JsonReader::objectFromText(const QJsonValue &v)
{
    if (!v.isString())
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(v.toString().toUtf8(), &error);
    // Valid JSON is not enough: an array parses without error but is no object.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

qint64 JsonReader::reqInt(const QString &key)
{
    const auto r = toInt(m_o.value(key));
    if (!r)
        fail();
    return r.value_or(0);
}

std::optional<qint64> JsonReader::optInt(const QString &key)
{
    const QJsonValue v = m_o.value(key);
    if (absent(v))
        return std::nullopt;
    // A malformed value also returns nothing, as an absent one does; only the reader's failure
    // tells them apart.
    const auto r = toInt(v);
    if (!r)
        fail();
    return r;
}

qint64 JsonReader::intOr(const QString &key, qint64 fallback)
{
    // The fallback is returned for a malformed value too, with the reader already failed.
    return optInt(key).value_or(fallback);
}

qint64 JsonReader::reqIntOrText(const QString &key)
{
    const auto r = toIntOrText(m_o.value(key));
    if (!r)
        fail();
    return r.value_or(0);
}

std::optional<qint64> JsonReader::optIntOrText(const QString &key)
{
    const QJsonValue v = m_o.value(key);
    if (absent(v))
        return std::nullopt;
    const auto r = toIntOrText(v);
    if (!r)
        fail();
    return r;
}

qint64 JsonReader::intOrTextOr(const QString &key, qint64 fallback)
{
    return optIntOrText(key).value_or(fallback);
}

double JsonReader::reqNumber(const QString &key)
{
    const QJsonValue v = m_o.value(key);
    // Fractions are fine here, but a number sent as text is not.
    if (!v.isDouble()) {
        fail();
        return 0;
    }
    return v.toDouble();
}

std::optional<double> JsonReader::optNumber(const QString &key)
{
    const QJsonValue v = m_o.value(key);
    if (absent(v))
        return std::nullopt;
    if (!v.isDouble()) {
        fail();
        return std::nullopt;
    }
    return v.toDouble();
}

double JsonReader::numberOr(const QString &key, double fallback)
{
    return optNumber(key).value_or(fallback);
}

QString JsonReader::reqText(const QString &key)
{
    const QJsonValue v = m_o.value(key);
    if (!v.isString()) {
        fail();
        return {};
    }
    return v.toString();
}

std::optional<QString> JsonReader::optText(const QString &key)
{
    const QJsonValue v = m_o.value(key);
    if (absent(v))
        return std::nullopt;
    if (!v.isString()) {
        fail();
        return std::nullopt;
    }
    return v.toString();
}

QString JsonReader::textOr(const QString &key, const QString &fallback)
{
    return optText(key).value_or(fallback);
}

bool JsonReader::reqBool(const QString &key)
{
    const QJsonValue v = m_o.value(key);
    if (!v.isBool()) {
        fail();
        return false;
    }
    return v.toBool();
}

bool JsonReader::boolOr(const QString &key, bool fallback)
{
    const QJsonValue v = m_o.value(key);
    if (absent(v))
        return fallback;
    if (!v.isBool()) {
        fail();
        return fallback;
    }
    return v.toBool();
}

QJsonObject JsonReader::reqObject(const QString &key)
{
    const QJsonValue v = m_o.value(key);
    if (!v.isObject()) {
        fail();
        return {};
    }
    return v.toObject();
}

std::optional<QJsonObject> JsonReader::optObject(const QString &key)
{
    const QJsonValue v = m_o.value(key);
    if (absent(v))
        return std::nullopt;
    if (!v.isObject()) {
        fail();
        return std::nullopt;
    }
    return v.toObject();
}

QJsonArray JsonReader::arrayOr(const QString &key)
{
    const QJsonValue v = m_o.value(key);
    if (absent(v))
        return {};
    if (!v.isArray()) {
        fail();
        return {};
    }
    return v.toArray();
}

// For an object sent as a string of JSON, such as "{}"; a plain nested object is refused, because
// objectFromText takes only strings.
QJsonObject JsonReader::reqObjectInText(const QString &key)
{
    auto r = objectFromText(m_o.value(key));
    if (!r) {
        fail();
        return {};
    }
    return std::move(*r);
}
