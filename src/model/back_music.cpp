/*
 * A track needs all three keys; a missing or wrongly typed one fails the reader.
 */
#include "model/back_music.h"

#include "model/json_reader.h"

std::optional<BackMusic> BackMusic::fromJson(const QJsonObject &json)
{
    JsonReader r(json);
    BackMusic m;
    m.id = r.reqInt(QStringLiteral("id"));
    m.title = r.reqText(QStringLiteral("title"));
    m.url = r.reqText(QStringLiteral("url"));
    return r.finish(std::move(m));
}
