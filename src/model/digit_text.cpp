/*
 * Turns JSON texts of plain digits into 64-bit integers and reports bad ones through the caller's
 * JsonReader.
 */
#include "model/digit_text.h"

namespace DigitText {

std::optional<qint64> parse(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString();
    if (text.isEmpty())
        return std::nullopt;
    // toLongLong alone would take a sign or outer blanks, so "-5" and " 5" are stopped here; "007"
    // passes as 7.
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const qint64 v = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(v) : std::nullopt; // too long for 64 bits
}

qint64 req(JsonReader &reader, const QString &key)
{
    // A missing key comes back undefined, which parse refuses as not a string.
    const auto v = parse(reader.object().value(key));
    if (!v)
        reader.fail();
    return v.value_or(0);
}

std::optional<qint64> opt(JsonReader &reader, const QString &key)
{
    const QJsonValue v = reader.object().value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    const auto r = parse(v);
    if (!r)
        reader.fail();
    return r;
}

} // namespace DigitText
