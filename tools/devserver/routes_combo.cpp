/*
 * Answers the /combo requests by reading and changing one shared catalog that the helpers of
 * routes_catalog.h also work on. Listing, creating, renaming, setting a cover and saving settings
 * have their handlers here, while the routes both kinds share are registered first. A change goes
 * into a copy of the item that is then put back into the catalog, and a request for an unknown id
 * ends in the same refusal.
 */
#include "routes_catalog.h"

#include <QDateTime>

namespace {

// Handed by address to registerCatalogRoutes and called anew in each handler, so no reference to
// the catalog is held from registration time.
DevCatalog &combos()
{
    return DevBusiness::instance().combos;
}

QJsonObject notFound()
{
    return devFail(QStringLiteral("0004"), QStringLiteral("套系不存在"));
}

// The package settings' body: every key the settings view sends.
void applySettings(QJsonObject &item, const QJsonObject &body)
{
    // These keys are copied only when the body has them, so a body without "price" keeps the
    // stored price.
    for (const char *key : {"title", "isPublic", "price", "duration", "draftCount", "draftFree", "finalCount",
                            "isOfferClothing", "isOfferMake", "isOfferAlbum", "status"}) {
        if (body.contains(QLatin1String(key)))
            item.insert(QLatin1String(key), body.value(QLatin1String(key)));
    }
    // From here on the fields are written on every save, present or not. The body's "captureCheck"
    // is stored under another name, "statusCapture".
    item.insert(QStringLiteral("categoryId"), DevJson::toInt(body.value(QStringLiteral("categoryId"))));
    item.insert(QStringLiteral("statusCapture"), DevJson::toInt(body.value(QStringLiteral("captureCheck"))));
    // Only a JSON number is kept: 3 stays 3, while "3" as text or a missing key becomes null.
    item.insert(QStringLiteral("clothingNum"), body.value(QStringLiteral("clothingNum")).isDouble()
                                                   ? body.value(QStringLiteral("clothingNum"))
                                                   : QJsonValue());
    // Left out when blank.
    for (const char *key : {"address", "desc", "tips"}) {
        const QJsonValue v = body.value(QLatin1String(key));
        item.insert(QLatin1String(key), v.isString() ? v : QJsonValue());
    }
    devApplyWatermark(item, body);
    item.insert(QStringLiteral("lastUpdateTime"), QDateTime::currentMSecsSinceEpoch());
}

} // namespace

DEV_ROUTES(combo)
{
    registerCatalogRoutes(server, &combos, QStringLiteral("combo"), QStringLiteral("combo"));

    server.route("GET", QStringLiteral("/combo/list"), [](const DevRequest &r) {
        // Without a "status" in the query the value is -1 and every item passes; status=0 is a
        // real filter that keeps the items whose status is 0.
        const qint64 status = r.queryInt(QStringLiteral("status"), -1);
        return devItemList(combos(), r, [status](const QJsonObject &item) {
            return status < 0 || item.value(QStringLiteral("status")).toInteger() == status;
        });
    });
    server.route("GET", QStringLiteral("/combo/info"),
                 [](const DevRequest &r) { return devItemInfo(combos(), r, notFound()); });
    server.route("POST", QStringLiteral("/combo/create"), [](const DevRequest &r) {
        DevCatalog &c = combos();
        // Trimmed before the check, so a title of blanks is refused too.
        const QString title = r.body().value(QStringLiteral("title")).toString().trimmed();
        if (title.isEmpty())
            return devFail(QStringLiteral("0002"), QStringLiteral("请输入套系名称"));
        const qint64 id = DevBusiness::instance().nextId();
        QJsonObject item = devNewItem(c, r, id, title);
        // The counts and switches start at 0, so a new package has these fields before its
        // settings are first saved.
        for (const char *key : {"price", "draftCount", "draftFree", "finalCount", "isOfferClothing", "isOfferMake",
                                "isOfferAlbum", "status", "statusCapture"})
            item.insert(QLatin1String(key), 0);
        // Appended before the answer is built, because comboSimple gets just the id.
        c.items.append(item);
        return devOk(DevBusiness::instance().comboSimple(id));
    });
    server.route("POST", QStringLiteral("/combo/update"), [](const DevRequest &r) {
        DevCatalog &c = combos();
        const QJsonObject body = r.body();
        const auto saved = devEditItem(c, DevJson::toInt(body.value(QStringLiteral("id"))), [&body](QJsonObject &item) {
            item.insert(QStringLiteral("title"), body.value(QStringLiteral("title")).toString());
        });
        return saved ? devOk(c.render(*saved)) : notFound();
    });
    server.route("POST", QStringLiteral("/combo/cover/upload"), [](const DevRequest &r) {
        DevCatalog &c = combos();
        const QJsonObject body = r.body();
        // The package's id comes as "pid" here, not as "id" as in the other bodies.
        const int i = DevJson::indexOf(c.items, DevJson::toInt(body.value(QStringLiteral("pid"))));
        const QString key = body.value(QStringLiteral("key")).toString();
        if (i < 0)
            return notFound();
        if (key.isEmpty())
            return devFail(QStringLiteral("0002"), QStringLiteral("缺少封面"));
        // toObject gives a copy, so the changed item has to be assigned back to its place.
        QJsonObject item = c.items[i].toObject();
        item.insert(QStringLiteral("cover"), devAddressOf(key));
        c.items[i] = item;
        return devOk(true);
    });
    server.route("POST", QStringLiteral("/combo/setting/save"), [](const DevRequest &r) {
        DevCatalog &c = combos();
        const QJsonObject body = r.body();
        const auto saved = devEditItem(c, DevJson::toInt(body.value(QStringLiteral("id"))),
                                       [&body](QJsonObject &item) { applySettings(item, body); });
        return saved ? devOk(c.render(*saved)) : notFound();
    });
}
