#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include <optional>

// A category of portfolios; id 0 stands for every category.
struct PortfolioCategory
{
    qint64 id = 0;
    qint64 photogId = 0;
    QString title;
    qint64 count = 0;    // portfolios in it
    qint64 orderNum = 0; // higher first

    static std::optional<PortfolioCategory> fromJson(const QJsonObject &json);
};

// A portfolio shown in the mini-program. Sizes in KB, times in milliseconds.
struct Portfolio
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
    std::optional<PortfolioCategory> category;

    static std::optional<Portfolio> fromJson(const QJsonObject &json);
};

// The global watermark preset of portfolios.
struct PortfolioSetting
{
    qint64 photogId = 0;
    std::optional<QString> watermark;
    std::optional<qint64> watermarkType;
    std::optional<qint64> watermarkOpacity;
    qint64 statusCapture = 0;

    static std::optional<PortfolioSetting> fromJson(const QJsonObject &json);
};

Q_DECLARE_METATYPE(PortfolioCategory)
Q_DECLARE_METATYPE(Portfolio)
Q_DECLARE_METATYPE(PortfolioSetting)
