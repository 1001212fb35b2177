#include "model/portfolio.h"

#include "model/catalog_read.h"

std::optional<PortfolioCategory> PortfolioCategory::fromJson(const QJsonObject &json)
{
    return CatalogRead::category<PortfolioCategory>(json);
}

std::optional<Portfolio> Portfolio::fromJson(const QJsonObject &json)
{
    JsonReader r(json);
    Portfolio p;
    p.id = r.reqInt(QStringLiteral("id"));
    p.photogId = r.reqInt(QStringLiteral("photogId"));
    p.cover = r.reqText(QStringLiteral("cover"));
    p.title = r.reqText(QStringLiteral("title"));
    p.desc = r.optText(QStringLiteral("desc"));
    p.photoCount = r.reqInt(QStringLiteral("photoCount"));
    p.size = r.reqInt(QStringLiteral("size"));
    p.status = r.reqInt(QStringLiteral("status"));
    p.readCount = r.reqInt(QStringLiteral("readCount"));
    p.orderNum = r.reqInt(QStringLiteral("orderNum"));
    p.watermark = r.optText(QStringLiteral("watermark"));
    p.watermarkType = r.reqInt(QStringLiteral("watermarkType"));
    p.watermarkOpacity = r.reqInt(QStringLiteral("watermarkOpacity"));
    p.statusCapture = r.reqInt(QStringLiteral("statusCapture"));
    p.displayMode = r.reqInt(QStringLiteral("displayMode"));
    p.isPublic = r.reqInt(QStringLiteral("isPublic"));
    p.downEnable = r.intOr(QStringLiteral("downEnable"), 0);
    p.lastUpdateTime = r.reqIntOrText(QStringLiteral("lastUpdateTime"));
    p.createTime = r.reqIntOrText(QStringLiteral("createTime"));
    p.category = r.optRecord<PortfolioCategory>(QStringLiteral("category"));
    return r.finish(std::move(p));
}

std::optional<PortfolioSetting> PortfolioSetting::fromJson(const QJsonObject &json)
{
    return CatalogRead::watermarkPreset<PortfolioSetting>(json);
}
