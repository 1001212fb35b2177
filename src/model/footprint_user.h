#pragma once

// The visitor of a footprint is the mini-program's client record. It lives
// with the project records; until those are in this tree, a copy with the
// same keys stands in for it.
#if __has_include("model/user.h")
#include "model/user.h"
#else
#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include <optional>

struct User
{
    qint64 id = 0;
    QString avatar;
    QString nickname;
    std::optional<qint64> gender;
    std::optional<QString> mobileNum;

    static std::optional<User> fromJson(const QJsonObject &json);
    [[nodiscard]] QJsonObject toJson() const;
};

Q_DECLARE_METATYPE(User)
#endif
