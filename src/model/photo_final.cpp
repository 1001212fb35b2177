/*
 * Converts a final photo to and from JSON entirely through ProjectPhotoJson, as it has no further
 * keys.
 */
#include "model/photo_final.h"

#include "model/project_photo_json.h"

std::optional<PhotoFinal> PhotoFinal::fromJson(const QJsonObject &json)
{
    JsonReader r(json);
    PhotoFinal f;
    ProjectPhotoJson::read(r, f);
    return r.finish(std::move(f));
}

QJsonObject PhotoFinal::toJson() const
{
    return ProjectPhotoJson::write(*this);
}
