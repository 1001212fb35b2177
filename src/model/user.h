#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include <optional>

// A client of the mini-program: a picker in a project, a visitor.
struct User
{
    qint64 id = 0;
    QString avatar; // address of the avatar picture
    QString nickname;
    std::optional<qint64> gender;
    std::optional<QString> mobileNum;

    static std::optional<User> fromJson(const QJsonObject &json);
    // The same five keys; absent values as null.
    [[nodiscard]] QJsonObject toJson() const;
};

// A client who picks in a project.
struct UserProject
{
    qint64 isChief = 0;           // the chief picker when greater than 0
    std::optional<QString> alias; // short label shown beside the nickname
    User user;

    [[nodiscard]] bool chief() const { return isChief > 0; }

    static std::optional<UserProject> fromJson(const QJsonObject &json);
};

Q_DECLARE_METATYPE(User)
Q_DECLARE_METATYPE(UserProject)
