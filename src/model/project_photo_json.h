#pragma once

#include "model/json_reader.h"

#include <QJsonObject>

// The keys a project's draft and final photos share, read and written alike
// (`T` is PhotoDraft or PhotoFinal).
namespace ProjectPhotoJson {

template <class T> void read(JsonReader &r, T &p)
{
    p.id = r.reqInt(QStringLiteral("id"));
    p.projectId = r.reqInt(QStringLiteral("projectId"));
    p.url = r.reqText(QStringLiteral("url"));
    p.originalName = r.reqText(QStringLiteral("originalName"));
    p.size = r.reqInt(QStringLiteral("size"));
    p.exif = r.reqObjectInText(QStringLiteral("exif"));
    p.uploadTime = r.reqIntOrText(QStringLiteral("uploadTime"));
}

// "exif" again as JSON text.
template <class T> QJsonObject write(const T &p)
{
    return {
        {QStringLiteral("id"), p.id},
        {QStringLiteral("projectId"), p.projectId},
        {QStringLiteral("url"), p.url},
        {QStringLiteral("originalName"), p.originalName},
        {QStringLiteral("size"), p.size},
        {QStringLiteral("exif"), jsonTextOf(p.exif)},
        {QStringLiteral("uploadTime"), p.uploadTime},
    };
}

} // namespace ProjectPhotoJson
