#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Photo id lists go to the service as one text joined by ",".
inline QString joinPhotoIds(const QList<qint64> &ids)
{
    QStringList parts;
    parts.reserve(ids.size());
    for (const qint64 id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}
