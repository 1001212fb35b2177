#include "model/photo_draft.h"

#include "model/json_reader.h"

std::optional<PhotoDraft> PhotoDraft::fromJson(const QJsonObject &json)
{
    JsonReader r(json);
    PhotoDraft d;
    d.id = r.reqInt(QStringLiteral("id"));
    d.projectId = r.reqInt(QStringLiteral("projectId"));
    d.url = r.reqText(QStringLiteral("url"));
    d.originalName = r.reqText(QStringLiteral("originalName"));
    d.size = r.reqInt(QStringLiteral("size"));
    d.exif = r.reqObjectInText(QStringLiteral("exif"));
    d.isRecommend = r.reqInt(QStringLiteral("isRecommend"));
    d.status = r.reqInt(QStringLiteral("status"));
    d.score = r.reqInt(QStringLiteral("score"));
    d.remark = r.optText(QStringLiteral("remark"));
    d.tags = r.optText(QStringLiteral("tags"));
    d.uploadTime = r.reqIntOrText(QStringLiteral("uploadTime"));
    d.selectTime = r.optIntOrText(QStringLiteral("selectTime"));
    d.selectUser = r.optRecord<User>(QStringLiteral("selectUser"));
    return r.finish(std::move(d));
}

QJsonObject PhotoDraft::toJson() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("projectId"), projectId},
        {QStringLiteral("url"), url},
        {QStringLiteral("originalName"), originalName},
        {QStringLiteral("size"), size},
        {QStringLiteral("exif"), jsonTextOf(exif)},
        {QStringLiteral("isRecommend"), isRecommend},
        {QStringLiteral("status"), status},
        {QStringLiteral("score"), score},
        {QStringLiteral("remark"), jsonOrNull(remark)},
        {QStringLiteral("tags"), jsonOrNull(tags)},
        {QStringLiteral("uploadTime"), uploadTime},
        {QStringLiteral("selectTime"), jsonOrNull(selectTime)},
        {QStringLiteral("selectUser"), selectUser ? QJsonValue(selectUser->toJson()) : QJsonValue(QJsonValue::Null)},
    };
}
