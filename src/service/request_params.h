#pragma once

#include "model/json_reader.h"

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

// The body that registers a photo uploaded to project `pid`: its object key,
// file name, bytes, EXIF values as JSON text, and the shooting time when known.
[[nodiscard]] inline QJsonObject photoCreateBody(qint64 pid, const QString &key, const QString &name, qint64 size,
                                                 const QJsonObject &exif, const std::optional<qint64> &shootingTime)
{
    QJsonObject body{
        {QStringLiteral("pid"), pid},
        {QStringLiteral("key"), key},
        {QStringLiteral("name"), name},
        {QStringLiteral("size"), size},
        {QStringLiteral("exif"), jsonTextOf(exif)},
    };
    putIfGiven(body, QStringLiteral("shootingTime"), shootingTime);
    return body;
}

} // namespace RequestParams
