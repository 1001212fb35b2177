#pragma once

#include <QJsonObject>
#include <QString>

// The sample data the stand-in service starts with, in memory only.
struct DevData
{
    QJsonObject photog; // the one photographer, as "/photog/info" returns it

    static DevData &instance();
    static qint64 nowMs();

private:
    DevData();
};
