#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include <optional>

// A photo of a portfolio in the cloud store. Its address carries the pixel size.
struct PhotoPort
{
    qint64 id = 0;
    qint64 portId = 0; // the owning portfolio
    QString url;
    QString originalName;
    qint64 size = 0; // bytes uploaded
    QString exif;    // EXIF values as the text of a JSON object
    qint64 uploadTime = 0;
    qint64 orderNum = 0;

    static std::optional<PhotoPort> fromJson(const QJsonObject &json);
};

// A photo of a package in the cloud store; as PhotoPort with its package id.
struct PhotoCombo
{
    qint64 id = 0;
    qint64 comboId = 0; // the owning package
    QString url;
    QString originalName;
    qint64 size = 0;
    QString exif;
    qint64 uploadTime = 0;
    qint64 orderNum = 0;

    static std::optional<PhotoCombo> fromJson(const QJsonObject &json);
};

// Both travel in the upload events.
Q_DECLARE_METATYPE(PhotoPort)
Q_DECLARE_METATYPE(PhotoCombo)
