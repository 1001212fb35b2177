/*
 * Builds the project preset from one JSON object: a reader is put over the object and asked for
 * each key by its type, and finish() then hands out the record or nothing. Only statusCapture and
 * statusRemark are required; the other eight keys may be absent.
 */
#include "model/project_setting.h"

#include "model/json_reader.h"

std::optional<ProjectSetting> ProjectSetting::fromJson(const QJsonObject &json)
{
    JsonReader r(json);
    ProjectSetting s;
    s.watermark = r.optText(QStringLiteral("watermark"));
    s.watermarkType = r.optInt(QStringLiteral("watermarkType"));
    s.watermarkOpacity = r.optInt(QStringLiteral("watermarkOpacity"));
    s.statusCapture = r.reqInt(QStringLiteral("statusCapture"));
    s.statusRemark = r.reqInt(QStringLiteral("statusRemark"));
    s.tags = r.optText(QStringLiteral("tags"));
    s.basicServiceNum = r.optInt(QStringLiteral("basicServiceNum"));
    s.addServiceType = r.optInt(QStringLiteral("addServiceType"));
    s.addServicePrice = r.optText(QStringLiteral("addServicePrice"));
    s.music = r.optText(QStringLiteral("music"));
    return r.finish(std::move(s));
}
