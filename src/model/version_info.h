#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include <optional>

// The latest release of the program.
struct Version
{
    qint64 id = 0;
    qint64 version = 0; // build number, compared with the stored "version"
    QString versionName;
    QString desc; // release notes
    QString downUrl;

    static std::optional<Version> fromJson(const QJsonObject &json);
};

Q_DECLARE_METATYPE(Version)
