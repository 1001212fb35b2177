#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include <optional>

// A retouched final photo of a project in the cloud store.
struct PhotoFinal
{
    qint64 id = 0;
    qint64 projectId = 0;
    QString url;
    QString originalName;
    qint64 size = 0;  // bytes
    QJsonObject exif; // EXIF tag name -> value; sent as JSON text
    qint64 uploadTime = 0;

    static std::optional<PhotoFinal> fromJson(const QJsonObject &json);
    [[nodiscard]] QJsonObject toJson() const;
};

Q_DECLARE_METATYPE(PhotoFinal)
