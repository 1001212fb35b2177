#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include <optional>

// A category of packages; id 0 stands for every category.
struct ComboCategory
{
    qint64 id = 0;
    qint64 photogId = 0;
    QString title;
    qint64 count = 0;    // packages in it
    qint64 orderNum = 0; // higher first

    static std::optional<ComboCategory> fromJson(const QJsonObject &json);
};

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

// A photo package (套系) offered to clients. Price in fen, sizes in KB.
struct Combo
{
    qint64 id = 0;
    qint64 photogId = 0;
    QString cover; // addresses joined by ","; the first is shown
    QString title;
    qint64 price = 0; // 0: price on request
    std::optional<QString> desc;
    std::optional<QString> tips;
    std::optional<qint64> time; // hours, used only without `duration`
    std::optional<QString> duration;
    std::optional<QString> address;
    qint64 photoCount = 0;
    qint64 size = 0;
    qint64 draftCount = 0;
    qint64 draftFree = 0; // 1: every draft is given
    qint64 finalCount = 0;
    qint64 isOfferClothing = 0;
    std::optional<qint64> clothingNum;
    qint64 isOfferMake = 0;
    qint64 isOfferAlbum = 0;
    qint64 status = 0; // 1 on sale, 0 withdrawn
    qint64 readCount = 0;
    qint64 orderNum = 0;
    std::optional<QString> watermark; // the watermark is on exactly when present
    qint64 watermarkType = 1;
    qint64 watermarkOpacity = 0;
    qint64 statusCapture = 0;
    qint64 displayMode = 1;
    qint64 isPublic = 0;
    qint64 downEnable = 0;
    qint64 lastUpdateTime = 0;
    qint64 createTime = 0;
    std::optional<ComboCategory> category;

    static std::optional<Combo> fromJson(const QJsonObject &json);
};

// The global watermark preset of packages.
struct ComboSetting
{
    qint64 photogId = 0;
    std::optional<QString> watermark;
    std::optional<qint64> watermarkType;
    std::optional<qint64> watermarkOpacity;
    qint64 statusCapture = 0;

    static std::optional<ComboSetting> fromJson(const QJsonObject &json);
};

Q_DECLARE_METATYPE(ComboCategory)
Q_DECLARE_METATYPE(ComboSimple)
Q_DECLARE_METATYPE(Combo)
Q_DECLARE_METATYPE(ComboSetting)
