/*
 * Reads one entry of the visitor log, taking the visitor and the optional sharer as User records
 * and the thing visited as a FootTarget. The target is not checked against targetType, nor
 * sourceUser against source, so a caller must test both optionals before use, whatever the two
 * numbers say.
 */
#include "model/user_footprint.h"

#include "model/json_reader.h"

std::optional<FootTarget> FootTarget::fromJson(const QJsonObject &json)
{
    JsonReader r(json);
    FootTarget t;
    t.id = r.reqInt(QStringLiteral("id"));
    t.title = r.reqText(QStringLiteral("title"));
    r.optText(QStringLiteral("cover")); // read for its type, not kept
    return r.finish(std::move(t));
}

std::optional<UserFootprint> UserFootprint::fromJson(const QJsonObject &json)
{
    JsonReader r(json);
    UserFootprint f;
    f.photogId = r.reqInt(QStringLiteral("photogId"));
    f.user = r.reqRecord<User>(QStringLiteral("user"));
    f.targetType = r.reqInt(QStringLiteral("targetType"));
    f.target = r.optRecord<FootTarget>(QStringLiteral("target"));
    f.source = r.reqInt(QStringLiteral("source"));
    f.sourceUser = r.optRecord<User>(QStringLiteral("sourceUser"));
    f.createTime = r.reqIntOrText(QStringLiteral("createTime"));
    return r.finish(std::move(f));
}
