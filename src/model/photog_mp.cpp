/*
 * Reads the reminder switch; without an integer under msgOpen there is no record.
 */
#include "model/photog_mp.h"

#include "model/json_reader.h"

std::optional<PhotogMp> PhotogMp::fromJson(const QJsonObject &json)
{
    JsonReader r(json);
    PhotogMp mp;
    mp.msgOpen = r.reqInt(QStringLiteral("msgOpen"));
    return r.finish(std::move(mp));
}
