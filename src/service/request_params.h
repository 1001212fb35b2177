#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// How values go into request bodies: switches as the integers 1 and 0 (never
// JSON true/false), id and star lists as one text joined by "," without blanks.
namespace RequestParams {

[[nodiscard]] inline int switchValue(bool on)
{
    return on ? 1 : 0;
}

template <class Int> [[nodiscard]] QString joinIds(const QList<Int> &ids)
{
    QStringList parts;
    parts.reserve(ids.size());
    for (const Int id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

// Puts `key` in only when a value is given.
template <class T> void putIfGiven(QJsonObject &body, const QString &key, const std::optional<T> &value)
{
    if (value)
        body.insert(key, *value);
}

} // namespace RequestParams
