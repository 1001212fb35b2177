/*
 * Builds packages and their short summaries from JSON, each through one JsonReader that is asked
 * for the outcome once, in finish(), after the last field.
 */
#include "model/combo.h"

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
    // The keys shared with portfolios go through the same reader, so a bad one there counts
    // against the whole package.
    read(r, c);
    c.price = r.reqInt(QStringLiteral("price"));
    c.tips = r.optText(QStringLiteral("tips"));
    // Absent or null leaves this empty, but a number with a fraction, such as 1.5, fails the
    // reader.
    c.time = r.optInt(QStringLiteral("time"));
    c.duration = r.optText(QStringLiteral("duration"));
    c.address = r.optText(QStringLiteral("address"));
    c.draftCount = r.reqInt(QStringLiteral("draftCount"));
    c.draftFree = r.reqInt(QStringLiteral("draftFree"));
    c.finalCount = r.reqInt(QStringLiteral("finalCount"));
    c.isOfferClothing = r.reqInt(QStringLiteral("isOfferClothing"));
    c.clothingNum = r.optInt(QStringLiteral("clothingNum"));
    c.isOfferMake = r.reqInt(QStringLiteral("isOfferMake"));
    c.isOfferAlbum = r.reqInt(QStringLiteral("isOfferAlbum"));
    return r.finish(std::move(c));
}
