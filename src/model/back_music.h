#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include <optional>

// A background music track offered by the project settings.
struct BackMusic
{
    qint64 id = 0;
    QString title;
    QString url; // the audio's address

    static std::optional<BackMusic> fromJson(const QJsonObject &json);
};

Q_DECLARE_METATYPE(BackMusic)
