#pragma once

#include "model/catalog_read.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// Portfolios and packages are read from records with the same keys; `Item`
// (Portfolio or Combo) only tells the two kinds apart.

// A category of portfolios or of packages; id 0 stands for every category.
template <class Item> struct CatalogCategory
{
    qint64 id = 0;
    qint64 photogId = 0;
    QString title;
    qint64 count = 0;    // items in it
    qint64 orderNum = 0; // higher first

    static std::optional<CatalogCategory> fromJson(const QJsonObject &json)
    {
        return CatalogRead::category<CatalogCategory>(json);
    }
};

// The global watermark preset of portfolios or of packages.
template <class Item> struct CatalogSetting
{
    qint64 photogId = 0;
    std::optional<QString> watermark;
    std::optional<qint64> watermarkType;
    std::optional<qint64> watermarkOpacity;
    qint64 statusCapture = 0;

    static std::optional<CatalogSetting> fromJson(const QJsonObject &json)
    {
        return CatalogRead::watermarkPreset<CatalogSetting>(json);
    }
};

// What a portfolio and a package both hold. Sizes in KB, times in milliseconds.
template <class Item> struct CatalogItemFields
{
    qint64 id = 0;
    qint64 photogId = 0;
    QString cover;
    QString title;
    std::optional<QString> desc;
    qint64 photoCount = 0;
    qint64 size = 0;
    qint64 status = 0;
    qint64 readCount = 0;
    qint64 orderNum = 0;
    std::optional<QString> watermark; // the watermark is on exactly when present
    qint64 watermarkType = 1;         // 1 centred, 2 tiled
    qint64 watermarkOpacity = 0;      // percent
    qint64 statusCapture = 0;         // protection on when > 0
    qint64 displayMode = 1;
    qint64 isPublic = 0;   // public when > 0
    qint64 downEnable = 0; // downloads allowed when > 0
    qint64 lastUpdateTime = 0;
    qint64 createTime = 0;
    std::optional<CatalogCategory<Item>> category;

    // Reads the keys both kinds have into `fields`.
    static void read(JsonReader &r, CatalogItemFields &fields)
    {
        fields.id = r.reqInt(QStringLiteral("id"));
        fields.photogId = r.reqInt(QStringLiteral("photogId"));
        fields.cover = r.reqText(QStringLiteral("cover"));
        fields.title = r.reqText(QStringLiteral("title"));
        fields.desc = r.optText(QStringLiteral("desc"));
        fields.photoCount = r.reqInt(QStringLiteral("photoCount"));
        fields.size = r.reqInt(QStringLiteral("size"));
        fields.status = r.reqInt(QStringLiteral("status"));
        fields.readCount = r.reqInt(QStringLiteral("readCount"));
        fields.orderNum = r.reqInt(QStringLiteral("orderNum"));
        fields.watermark = r.optText(QStringLiteral("watermark"));
        fields.watermarkType = r.reqInt(QStringLiteral("watermarkType"));
        fields.watermarkOpacity = r.reqInt(QStringLiteral("watermarkOpacity"));
        fields.statusCapture = r.reqInt(QStringLiteral("statusCapture"));
        fields.displayMode = r.reqInt(QStringLiteral("displayMode"));
        fields.isPublic = r.reqInt(QStringLiteral("isPublic"));
        fields.downEnable = r.intOr(QStringLiteral("downEnable"), 0);
        fields.lastUpdateTime = r.reqIntOrText(QStringLiteral("lastUpdateTime"));
        fields.createTime = r.reqIntOrText(QStringLiteral("createTime"));
        fields.category = r.optRecord<CatalogCategory<Item>>(QStringLiteral("category"));
    }
};
