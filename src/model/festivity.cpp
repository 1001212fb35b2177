/*
 * Reads a promotion; `url` and `dialogCover` may be absent or null, while the other four keys must
 * be there with the right type.
 */
#include "model/festivity.h"

#include "model/json_reader.h"

std::optional<Festivity> Festivity::fromJson(const QJsonObject &json)
{
    JsonReader r(json);
    Festivity f;
    f.id = r.reqInt(QStringLiteral("id"));
    f.cover = r.reqText(QStringLiteral("cover"));
    f.url = r.optText(QStringLiteral("url"));
    f.type = r.reqInt(QStringLiteral("type"));
    f.showDialog = r.reqInt(QStringLiteral("showDialog"));
    f.dialogCover = r.optText(QStringLiteral("dialogCover"));
    return r.finish(std::move(f));
}
