#include "model/noti.h"

#include "model/json_reader.h"

std::optional<Noti> Noti::fromJson(const QJsonObject &json)
{
    JsonReader r(json);
    Noti n;
    n.id = r.reqInt(QStringLiteral("id"));
    n.type = r.reqInt(QStringLiteral("type"));
    n.targetId = r.reqText(QStringLiteral("targetId"));
    n.action = r.reqInt(QStringLiteral("action"));
    n.message = r.optText(QStringLiteral("message"));
    return r.finish(std::move(n));
}
