/*
 * Holds photo tag values in a fixed array of optional strings, where a key's place in the list
 * from `keys()` is also its slot in `m_values`. Lookups by name go through `indexOf`, while the
 * JSON conversions walk the slots by number, so both depend on that one order. An absent value and
 * an empty string are kept apart throughout.
 */
#include "imaging/exif_map.h"

#include <QJsonDocument>
#include <QJsonValue>

namespace {
int indexOf(const QString &key)
{
    return int(ExifMap::keys().indexOf(key));
}

// What a camera wrote may hold NULs (fixed-width fields) that a service
// would cut its text at; invalid UTF-8 was already replaced when read.
QString cleaned(QString text)
{
    text.remove(QChar(u'\0'));
    return text;
}
} // namespace

const QStringList &ExifMap::keys()
{
    // Must hold exactly `kKeyCount` entries, since the JSON loops call `keys().at(i)` up to that
    // count.
    static const QStringList list{
        QStringLiteral("Make"),
        QStringLiteral("Model"),
        QStringLiteral("Software"),
        QStringLiteral("ExposureTime"),
        QStringLiteral("FNumber"),
        QStringLiteral("ISOSpeedRatings"),
        QStringLiteral("DateTimeOriginal"),
        QStringLiteral("Rating"),
        QStringLiteral("ExifImageWidth"),
        QStringLiteral("ExifImageLength"),
    };
    return list;
}

std::optional<QString> ExifMap::value(const QString &key) const
{
    const int i = indexOf(key);
    return i < 0 ? std::nullopt : m_values[size_t(i)];
}

void ExifMap::set(const QString &key, std::optional<QString> value)
{
    const int i = indexOf(key);
    if (i >= 0)
        m_values[size_t(i)] = std::move(value);
}

bool ExifMap::isEmpty() const
{
    // A value that is present but an empty string still makes the map non-empty.
    for (const auto &v : m_values) {
        if (v)
            return false;
    }
    return true;
}

QJsonObject ExifMap::toJson() const
{
    QJsonObject o;
    for (int i = 0; i < kKeyCount; ++i) {
        const auto &v = m_values[size_t(i)];
        o.insert(keys().at(i), v ? QJsonValue(cleaned(*v)) : QJsonValue(QJsonValue::Null));
    }
    return o;
}

QString ExifMap::toJsonText() const
{
    return QString::fromUtf8(QJsonDocument(toJson()).toJson(QJsonDocument::Compact));
}

ExifMap ExifMap::fromJson(const QJsonObject &o)
{
    ExifMap map;
    for (int i = 0; i < kKeyCount; ++i) {
        const QJsonValue v = o.value(keys().at(i));
        if (v.isString())
            map.m_values[size_t(i)] = v.toString();
        else if (v.isDouble())
            map.m_values[size_t(i)] = QString::number(v.toDouble(), 'g', 17);
    }
    return map;
}
