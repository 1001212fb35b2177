/*
 * A plain value type for the preset, in which an absent optional stays distinct from a zero or an
 * empty text, while the two status fields start at 0 and are required on reading.
 */
#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include <optional>

// The global project preset: the defaults of new projects.
struct ProjectSetting
{
    std::optional<QString> watermark;
    std::optional<qint64> watermarkType;
    std::optional<qint64> watermarkOpacity;
    qint64 statusCapture = 0;
    qint64 statusRemark = 0;
    std::optional<QString> tags;
    std::optional<qint64> basicServiceNum;
    std::optional<qint64> addServiceType;
    std::optional<QString> addServicePrice;
    std::optional<QString> music;

    static std::optional<ProjectSetting> fromJson(const QJsonObject &json);
};

Q_DECLARE_METATYPE(ProjectSetting)
