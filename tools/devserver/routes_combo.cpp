#include "routes_catalog.h"

#include <QDateTime>

namespace {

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
    for (const char *key : {"title", "isPublic", "price", "duration", "draftCount", "draftFree", "finalCount",
                            "isOfferClothing", "isOfferMake", "isOfferAlbum", "status"}) {
        if (body.contains(QLatin1String(key)))
            item.insert(QLatin1String(key), body.value(QLatin1String(key)));
    }
    item.insert(QStringLiteral("categoryId"), DevJson::toInt(body.value(QStringLiteral("categoryId"))));
    item.insert(QStringLiteral("statusCapture"), DevJson::toInt(body.value(QStringLiteral("captureCheck"))));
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
        const DevCatalog &c = combos();
        const qint64 catId = r.queryInt(QStringLiteral("catId"));
        const qint64 status = r.queryInt(QStringLiteral("status"), -1);
        QJsonArray shown;
        for (const QJsonValue &v : DevJson::sortedByOrderNum(c.items)) {
            const QJsonObject item = v.toObject();
            if (catId != 0 && item.value(QStringLiteral("categoryId")).toInteger() != catId)
                continue;
            if (status >= 0 && item.value(QStringLiteral("status")).toInteger() != status)
                continue;
            shown.append(c.render(item));
        }
        return devOk(
            DevJson::slice(shown, r.queryInt(QStringLiteral("offset")), r.queryInt(QStringLiteral("limit"), 20)));
    });
    server.route("GET", QStringLiteral("/combo/info"), [](const DevRequest &r) {
        const DevCatalog &c = combos();
        const int i = DevJson::indexOf(c.items, r.queryInt(QStringLiteral("id")));
        return i < 0 ? notFound() : devOk(c.render(c.items[i].toObject()));
    });
    server.route("POST", QStringLiteral("/combo/create"), [](const DevRequest &r) {
        DevCatalog &c = combos();
        const QJsonObject body = r.body();
        const QString title = body.value(QStringLiteral("title")).toString().trimmed();
        if (title.isEmpty())
            return devFail(QStringLiteral("0002"), QStringLiteral("请输入套系名称"));
        const qint64 id = DevBusiness::instance().nextId();
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        c.items.append(QJsonObject{
            {QStringLiteral("id"), id},
            {QStringLiteral("photogId"), r.photogId},
            {QStringLiteral("cover"), QString()},
            {QStringLiteral("title"), title},
            {QStringLiteral("price"), 0},
            {QStringLiteral("draftCount"), 0},
            {QStringLiteral("draftFree"), 0},
            {QStringLiteral("finalCount"), 0},
            {QStringLiteral("isOfferClothing"), 0},
            {QStringLiteral("isOfferMake"), 0},
            {QStringLiteral("isOfferAlbum"), 0},
            {QStringLiteral("status"), 0},
            {QStringLiteral("readCount"), 0},
            {QStringLiteral("orderNum"), DevJson::maxOrderNum(c.items) + 1},
            {QStringLiteral("watermark"), c.preset.value(QStringLiteral("watermark"))},
            {QStringLiteral("watermarkType"), c.preset.value(QStringLiteral("watermarkType")).toInteger(1)},
            {QStringLiteral("watermarkOpacity"), c.preset.value(QStringLiteral("watermarkOpacity")).toInteger(30)},
            {QStringLiteral("statusCapture"), 0},
            {QStringLiteral("displayMode"), 1},
            {QStringLiteral("isPublic"), 1},
            {QStringLiteral("downEnable"), 0},
            {QStringLiteral("lastUpdateTime"), now},
            {QStringLiteral("createTime"), now},
            {QStringLiteral("categoryId"), DevJson::toInt(body.value(QStringLiteral("catId")))},
        });
        return devOk(DevBusiness::instance().comboSimple(id));
    });
    server.route("POST", QStringLiteral("/combo/update"), [](const DevRequest &r) {
        DevCatalog &c = combos();
        const QJsonObject body = r.body();
        const int i = DevJson::indexOf(c.items, DevJson::toInt(body.value(QStringLiteral("id"))));
        if (i < 0)
            return notFound();
        QJsonObject item = c.items[i].toObject();
        item.insert(QStringLiteral("title"), body.value(QStringLiteral("title")).toString());
        c.items[i] = item;
        return devOk(c.render(item));
    });
    server.route("POST", QStringLiteral("/combo/cover/upload"), [](const DevRequest &r) {
        DevCatalog &c = combos();
        const QJsonObject body = r.body();
        const int i = DevJson::indexOf(c.items, DevJson::toInt(body.value(QStringLiteral("pid"))));
        const QString key = body.value(QStringLiteral("key")).toString();
        if (i < 0)
            return notFound();
        if (key.isEmpty())
            return devFail(QStringLiteral("0002"), QStringLiteral("缺少封面"));
        QJsonObject item = c.items[i].toObject();
        item.insert(QStringLiteral("cover"), devAddressOf(key));
        c.items[i] = item;
        return devOk(true);
    });
    server.route("POST", QStringLiteral("/combo/setting/save"), [](const DevRequest &r) {
        DevCatalog &c = combos();
        const QJsonObject body = r.body();
        const int i = DevJson::indexOf(c.items, DevJson::toInt(body.value(QStringLiteral("id"))));
        if (i < 0)
            return notFound();
        QJsonObject item = c.items[i].toObject();
        applySettings(item, body);
        c.items[i] = item;
        return devOk(c.render(item));
    });
}
