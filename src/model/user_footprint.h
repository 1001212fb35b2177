#pragma once

#include "model/user.h"

#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include <optional>

// The package or portfolio that a visit concerns.
struct FootTarget
{
    qint64 id = 0;
    QString title;

    static std::optional<FootTarget> fromJson(const QJsonObject &json);
};

// One entry of the showcase's visitor log.
struct UserFootprint
{
    qint64 photogId = 0;
    User user; // the visitor
    // 1 showcase home, 2 a package, 3 a portfolio, 4 the package list,
    // 5 the portfolio list, 6 made a reservation, 7 cancelled one
    qint64 targetType = 0;
    std::optional<FootTarget> target;
    qint64 source = 0; // 1 directly, 2 the photographer's share, 3 another client's share
    std::optional<User> sourceUser;
    qint64 createTime = 0;

    static std::optional<UserFootprint> fromJson(const QJsonObject &json);
};

Q_DECLARE_METATYPE(FootTarget)
Q_DECLARE_METATYPE(UserFootprint)
