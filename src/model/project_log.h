/*
 * Holds one log entry as decoded from JSON.
 */
#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include <optional>

// One entry of a project's log.
struct ProjectLog
{
    qint64 id = 0;
    qint64 projectId = 0;
    QString title;
    QString detail;
    qint64 createTime = 0;

    // Returns nothing when a key is missing or of the wrong type.
    static std::optional<ProjectLog> fromJson(const QJsonObject &json);
};

Q_DECLARE_METATYPE(ProjectLog)
