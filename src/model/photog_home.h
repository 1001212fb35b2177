#pragma once

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

// A representative work on the showcase page.
struct SimplePortfolio
{
    qint64 id = 0;
    QString cover; // one or more picture addresses joined by ","
    QString title;

    static std::optional<SimplePortfolio> fromJson(const QJsonObject &json);
    [[nodiscard]] QJsonObject toJson() const; // {"id", "title", "cover"}
};

// A tab of the showcase page.
struct HomeTab
{
    QString title;
    qint64 action = 1; // 1 showcase home, 2 packages, 3 portfolios

    static std::optional<HomeTab> fromJson(const QJsonObject &json);
    [[nodiscard]] QJsonObject toJson() const; // {"title", "action"}
};

// The photographer's showcase page of the mini-program. `reservable` is
// switched in place before it is saved.
struct PhotogHome
{
    QList<SimplePortfolio> portfolios;
    QList<HomeTab> tabs;
    qint64 template_ = 1; // "template" (a keyword here)
    qint64 templatePortfolio = 1;
    qint64 reservable = 0;

    [[nodiscard]] bool isReservable() const { return reservable > 0; }

    static std::optional<PhotogHome> fromJson(const QJsonObject &json);

    // The texts that "/photog/home/save" takes for "portfolios" and "tabs":
    // the JSON text of the list of toJson maps.
    static QString portfoliosText(const QList<SimplePortfolio> &portfolios);
    static QString tabsText(const QList<HomeTab> &tabs);
};

Q_DECLARE_METATYPE(SimplePortfolio)
Q_DECLARE_METATYPE(HomeTab)
Q_DECLARE_METATYPE(PhotogHome)
