#include "model/photo_final.h"

#include "model/json_reader.h"

std::optional<PhotoFinal> PhotoFinal::fromJson(const QJsonObject &json)
{
    JsonReader r(json);
    PhotoFinal f;
    f.id = r.reqInt(QStringLiteral("id"));
    f.projectId = r.reqInt(QStringLiteral("projectId"));
    f.url = r.reqText(QStringLiteral("url"));
    f.originalName = r.reqText(QStringLiteral("originalName"));
    f.size = r.reqInt(QStringLiteral("size"));
    f.exif = r.reqObjectInText(QStringLiteral("exif"));
    f.uploadTime = r.reqIntOrText(QStringLiteral("uploadTime"));
    return r.finish(std::move(f));
}

QJsonObject PhotoFinal::toJson() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("projectId"), projectId},
        {QStringLiteral("url"), url},
        {QStringLiteral("originalName"), originalName},
        {QStringLiteral("size"), size},
        {QStringLiteral("exif"), jsonTextOf(exif)},
        {QStringLiteral("uploadTime"), uploadTime},
    };
}
