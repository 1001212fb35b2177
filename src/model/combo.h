#pragma once

#include "model/catalog_item.h"

#include <QMetaType>

struct Combo;

using ComboCategory = CatalogCategory<Combo>;
using ComboSetting = CatalogSetting<Combo>;

// The package summary nested in plans and reservations. Price in fen.
struct ComboSimple
{
    qint64 id = 0;
    QString title;
    QString cover;
    qint64 status = 0;
    qint64 price = 0;

    static std::optional<ComboSimple> fromJson(const QJsonObject &json);
};

// A photo package (套系) offered to clients. Price in fen. `status`: 1 on
// sale, 0 withdrawn; `cover`: addresses joined by ",", the first shown.
struct Combo : CatalogItemFields<Combo>
{
    qint64 price = 0; // 0: price on request
    std::optional<QString> tips;
    std::optional<qint64> time; // hours, used only without `duration`
    std::optional<QString> duration;
    std::optional<QString> address;
    qint64 draftCount = 0;
    qint64 draftFree = 0; // 1: every draft is given
    qint64 finalCount = 0;
    qint64 isOfferClothing = 0;
    std::optional<qint64> clothingNum;
    qint64 isOfferMake = 0;
    qint64 isOfferAlbum = 0;

    static std::optional<Combo> fromJson(const QJsonObject &json);
};

Q_DECLARE_METATYPE(ComboCategory)
Q_DECLARE_METATYPE(ComboSimple)
Q_DECLARE_METATYPE(Combo)
Q_DECLARE_METATYPE(ComboSetting)
