#pragma once

#include "model/json_reader.h"

#include <optional>

// Readers shared by the portfolio and package twins, whose records have the
// same keys (only the owner key of a photo differs).
namespace CatalogRead {

template <class T> std::optional<T> category(const QJsonObject &json)
{
    JsonReader r(json);
    T c;
    c.id = r.reqInt(QStringLiteral("id"));
    c.photogId = r.reqInt(QStringLiteral("photogId"));
    c.title = r.reqText(QStringLiteral("title"));
    c.count = r.reqInt(QStringLiteral("count"));
    c.orderNum = r.reqInt(QStringLiteral("orderNum"));
    return r.finish(std::move(c));
}

template <class T> std::optional<T> watermarkPreset(const QJsonObject &json)
{
    JsonReader r(json);
    T s;
    s.photogId = r.reqInt(QStringLiteral("photogId"));
    s.watermark = r.optText(QStringLiteral("watermark"));
    s.watermarkType = r.optInt(QStringLiteral("watermarkType"));
    s.watermarkOpacity = r.optInt(QStringLiteral("watermarkOpacity"));
    s.statusCapture = r.reqInt(QStringLiteral("statusCapture"));
    return r.finish(std::move(s));
}

// `exif` must be the text of a JSON object.
bool isExifText(const QString &text);

template <class T> std::optional<T> photo(const QJsonObject &json, const QString &ownerKey, qint64 T::*owner)
{
    JsonReader r(json);
    T p;
    p.id = r.reqInt(QStringLiteral("id"));
    p.*owner = r.reqInt(ownerKey);
    p.url = r.reqText(QStringLiteral("url"));
    p.originalName = r.reqText(QStringLiteral("originalName"));
    p.size = r.reqInt(QStringLiteral("size"));
    p.exif = r.reqText(QStringLiteral("exif"));
    if (r.ok() && !isExifText(p.exif))
        r.fail();
    p.uploadTime = r.reqIntOrText(QStringLiteral("uploadTime"));
    p.orderNum = r.reqInt(QStringLiteral("orderNum"));
    return r.finish(std::move(p));
}

} // namespace CatalogRead
