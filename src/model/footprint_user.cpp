/*
 * Converts User to and from JSON; the code drops out once model/user.h can be found, since that
 * header then supplies User.
 */
#include "model/footprint_user.h"

#if !__has_include("model/user.h")
#include "model/json_reader.h"

std::optional<User> User::fromJson(const QJsonObject &json)
{
    JsonReader r(json);
    User u;
    u.id = r.reqInt(QStringLiteral("id"));
    u.avatar = r.reqText(QStringLiteral("avatar"));
    u.nickname = r.reqText(QStringLiteral("nickname"));
    u.gender = r.optInt(QStringLiteral("gender"));
    u.mobileNum = r.optText(QStringLiteral("mobileNum"));
    return r.finish(std::move(u));
}

// Writes the same five keys fromJson reads, where only `gender` and `mobileNum` may be null.
QJsonObject User::toJson() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("avatar"), avatar},
        {QStringLiteral("nickname"), nickname},
        {QStringLiteral("gender"), jsonOrNull(gender)},
        {QStringLiteral("mobileNum"), jsonOrNull(mobileNum)},
    };
}
#endif
