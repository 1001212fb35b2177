/*
 * Converts a draft photo to and from JSON. ProjectPhotoJson handles the keys shared with final
 * photos and the picking fields are handled here, so a key added to one direction belongs in the
 * other too.
 */
#include "model/photo_draft.h"

#include "model/project_photo_json.h"

std::optional<PhotoDraft> PhotoDraft::fromJson(const QJsonObject &json)
{
    JsonReader r(json);
    PhotoDraft d;
    // Shares the reader, so a failure marked in there also makes finish return nothing.
    ProjectPhotoJson::read(r, d);
    d.isRecommend = r.reqInt(QStringLiteral("isRecommend"));
    d.status = r.reqInt(QStringLiteral("status"));
    d.score = r.reqInt(QStringLiteral("score"));
    d.remark = r.optText(QStringLiteral("remark"));
    d.tags = r.optText(QStringLiteral("tags"));
    // Takes 1700000000000 or the text "1700000000000"; toJson writes it back as a number.
    d.selectTime = r.optIntOrText(QStringLiteral("selectTime"));
    d.selectUser = r.optRecord<User>(QStringLiteral("selectUser"));
    return r.finish(std::move(d));
}

QJsonObject PhotoDraft::toJson() const
{
    QJsonObject json = ProjectPhotoJson::write(*this);
    json.insert(QStringLiteral("isRecommend"), isRecommend);
    json.insert(QStringLiteral("status"), status);
    json.insert(QStringLiteral("score"), score);
    json.insert(QStringLiteral("remark"), jsonOrNull(remark));
    json.insert(QStringLiteral("tags"), jsonOrNull(tags));
    json.insert(QStringLiteral("selectTime"), jsonOrNull(selectTime));
    // A User becomes JSON only through its own toJson, which jsonOrNull does not call.
    json.insert(QStringLiteral("selectUser"),
                selectUser ? QJsonValue(selectUser->toJson()) : QJsonValue(QJsonValue::Null));
    return json;
}
