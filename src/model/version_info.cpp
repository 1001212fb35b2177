/*
 * Reads the release record; all five keys are required, so an object lacking even the release
 * notes gives no Version.
 */
#include "model/version_info.h"

#include "model/json_reader.h"

std::optional<Version> Version::fromJson(const QJsonObject &json)
{
    JsonReader r(json);
    Version v;
    v.id = r.reqInt(QStringLiteral("id"));
    v.version = r.reqInt(QStringLiteral("version"));
    v.versionName = r.reqText(QStringLiteral("versionName"));
    v.desc = r.reqText(QStringLiteral("desc"));
    v.downUrl = r.reqText(QStringLiteral("downUrl"));
    return r.finish(std::move(v));
}
