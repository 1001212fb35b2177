/*
 * Reads the showcase page with its portfolios and tabs from JSON, and turns the two lists back
 * into JSON text for saving. The page itself has no toJson: each list goes out as its own text,
 * built by one shared helper from the items' toJson.
 */
#include "model/photog_home.h"

#include "model/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
// Keeps the order of the list; an empty list gives "[]", not an empty text.
template <class T> QString listText(const QList<T> &items)
{
    QJsonArray array;
    for (const T &item : items)
        array.append(item.toJson());
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}
} // namespace

std::optional<SimplePortfolio> SimplePortfolio::fromJson(const QJsonObject &json)
{
    JsonReader r(json);
    SimplePortfolio p;
    p.id = r.reqInt(QStringLiteral("id"));
    p.cover = r.reqText(QStringLiteral("cover"));
    p.title = r.reqText(QStringLiteral("title"));
    return r.finish(std::move(p));
}

QJsonObject SimplePortfolio::toJson() const
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("title"), title}, {QStringLiteral("cover"), cover}};
}

std::optional<HomeTab> HomeTab::fromJson(const QJsonObject &json)
{
    JsonReader r(json);
    HomeTab t;
    t.title = r.reqText(QStringLiteral("title"));
    t.action = r.reqInt(QStringLiteral("action"));
    return r.finish(std::move(t));
}

QJsonObject HomeTab::toJson() const
{
    return {{QStringLiteral("title"), title}, {QStringLiteral("action"), action}};
}

std::optional<PhotogHome> PhotogHome::fromJson(const QJsonObject &json)
{
    JsonReader r(json);
    PhotogHome h;
    // An absent or null list reads as empty, but one bad item fails the whole page.
    h.portfolios = r.listOr<SimplePortfolio>(QStringLiteral("portfolios"));
    h.tabs = r.listOr<HomeTab>(QStringLiteral("tabs"));
    // The struct has defaults for these three, yet a missing key fails the page rather than using
    // them.
    h.template_ = r.reqInt(QStringLiteral("template"));
    h.templatePortfolio = r.reqInt(QStringLiteral("templatePortfolio"));
    h.reservable = r.reqInt(QStringLiteral("reservable"));
    return r.finish(std::move(h));
}

QString PhotogHome::portfoliosText(const QList<SimplePortfolio> &portfolios)
{
    return listText(portfolios);
}

QString PhotogHome::tabsText(const QList<HomeTab> &tabs)
{
    // One tab with title "A" and action 2 gives [{"action":2,"title":"A"}], since QJsonObject
    // sorts its keys.
    return listText(tabs);
}
