#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include <optional>

// The current promotion shown in the title bar.
struct Festivity
{
    qint64 id = 0;
    QString cover;              // the title bar's picture
    std::optional<QString> url; // opened in the browser for the types that say so
    qint64 type = 0;            // what a tap does
    qint64 showDialog = 0;      // show its picture dialog once when > 0
    std::optional<QString> dialogCover;

    static std::optional<Festivity> fromJson(const QJsonObject &json);
};

Q_DECLARE_METATYPE(Festivity)
