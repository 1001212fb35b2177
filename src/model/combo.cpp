#include "model/combo.h"

#include "model/catalog_read.h"

std::optional<ComboCategory> ComboCategory::fromJson(const QJsonObject &json)
{
    return CatalogRead::category<ComboCategory>(json);
}

std::optional<ComboSimple> ComboSimple::fromJson(const QJsonObject &json)
{
    JsonReader r(json);
    ComboSimple c;
    c.id = r.reqInt(QStringLiteral("id"));
    c.title = r.reqText(QStringLiteral("title"));
    c.cover = r.reqText(QStringLiteral("cover"));
    c.status = r.reqInt(QStringLiteral("status"));
    c.price = r.reqInt(QStringLiteral("price"));
    return r.finish(std::move(c));
}

std::optional<Combo> Combo::fromJson(const QJsonObject &json)
{
    JsonReader r(json);
    Combo c;
    c.id = r.reqInt(QStringLiteral("id"));
    c.photogId = r.reqInt(QStringLiteral("photogId"));
    c.cover = r.reqText(QStringLiteral("cover"));
    c.title = r.reqText(QStringLiteral("title"));
    c.price = r.reqInt(QStringLiteral("price"));
    c.desc = r.optText(QStringLiteral("desc"));
    c.tips = r.optText(QStringLiteral("tips"));
    c.time = r.optInt(QStringLiteral("time"));
    c.duration = r.optText(QStringLiteral("duration"));
    c.address = r.optText(QStringLiteral("address"));
    c.photoCount = r.reqInt(QStringLiteral("photoCount"));
    c.size = r.reqInt(QStringLiteral("size"));
    c.draftCount = r.reqInt(QStringLiteral("draftCount"));
    c.draftFree = r.reqInt(QStringLiteral("draftFree"));
    c.finalCount = r.reqInt(QStringLiteral("finalCount"));
    c.isOfferClothing = r.reqInt(QStringLiteral("isOfferClothing"));
    c.clothingNum = r.optInt(QStringLiteral("clothingNum"));
    c.isOfferMake = r.reqInt(QStringLiteral("isOfferMake"));
    c.isOfferAlbum = r.reqInt(QStringLiteral("isOfferAlbum"));
    c.status = r.reqInt(QStringLiteral("status"));
    c.readCount = r.reqInt(QStringLiteral("readCount"));
    c.orderNum = r.reqInt(QStringLiteral("orderNum"));
    c.watermark = r.optText(QStringLiteral("watermark"));
    c.watermarkType = r.reqInt(QStringLiteral("watermarkType"));
    c.watermarkOpacity = r.reqInt(QStringLiteral("watermarkOpacity"));
    c.statusCapture = r.reqInt(QStringLiteral("statusCapture"));
    c.displayMode = r.reqInt(QStringLiteral("displayMode"));
    c.isPublic = r.reqInt(QStringLiteral("isPublic"));
    c.downEnable = r.intOr(QStringLiteral("downEnable"), 0);
    c.lastUpdateTime = r.reqIntOrText(QStringLiteral("lastUpdateTime"));
    c.createTime = r.reqIntOrText(QStringLiteral("createTime"));
    c.category = r.optRecord<ComboCategory>(QStringLiteral("category"));
    return r.finish(std::move(c));
}

std::optional<ComboSetting> ComboSetting::fromJson(const QJsonObject &json)
{
    return CatalogRead::watermarkPreset<ComboSetting>(json);
}
