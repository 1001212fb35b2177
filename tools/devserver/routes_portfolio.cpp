#include "routes_catalog.h"

#include <QCollator>
#include <QDateTime>

#include <algorithm>

namespace {

DevCatalog &portfolios()
{
    return DevBusiness::instance().portfolios;
}

QJsonObject notFound()
{
    return devFail(QStringLiteral("0004"), QStringLiteral("作品集不存在"));
}

} // namespace

DEV_ROUTES(portfolio)
{
    registerCatalogRoutes(server, &portfolios, QStringLiteral("portfolio"), QStringLiteral("port"));

    server.route("GET", QStringLiteral("/portfolio/list"), [](const DevRequest &r) {
        const DevCatalog &c = portfolios();
        const qint64 catId = r.queryInt(QStringLiteral("catId"));
        QJsonArray shown;
        for (const QJsonValue &v : DevJson::sortedByOrderNum(c.items)) {
            if (catId == 0 || v.toObject().value(QStringLiteral("categoryId")).toInteger() == catId)
                shown.append(c.render(v.toObject()));
        }
        return devOk(
            DevJson::slice(shown, r.queryInt(QStringLiteral("offset")), r.queryInt(QStringLiteral("limit"), 20)));
    });
    server.route("GET", QStringLiteral("/portfolio/info/v2"), [](const DevRequest &r) {
        const DevCatalog &c = portfolios();
        const int i = DevJson::indexOf(c.items, r.queryInt(QStringLiteral("id")));
        return i < 0 ? notFound() : devOk(c.render(c.items[i].toObject()));
    });
    server.route("POST", QStringLiteral("/portfolio/create"), [](const DevRequest &r) {
        DevCatalog &c = portfolios();
        const QJsonObject body = r.body();
        const QString title = body.value(QStringLiteral("title")).toString().trimmed();
        if (title.isEmpty())
            return devFail(QStringLiteral("0002"), QStringLiteral("请输入作品集名称"));
        const qint64 id = DevBusiness::instance().nextId();
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const QString desc = body.value(QStringLiteral("desc")).toString();
        const QJsonObject item{
            {QStringLiteral("id"), id},
            {QStringLiteral("photogId"), r.photogId},
            {QStringLiteral("cover"), QString()},
            {QStringLiteral("title"), title},
            {QStringLiteral("desc"), desc.isEmpty() ? QJsonValue() : QJsonValue(desc)},
            {QStringLiteral("status"), 1},
            {QStringLiteral("readCount"), 0},
            {QStringLiteral("orderNum"), DevJson::maxOrderNum(c.items) + 1},
            {QStringLiteral("watermark"), c.preset.value(QStringLiteral("watermark"))},
            {QStringLiteral("watermarkType"), c.preset.value(QStringLiteral("watermarkType")).toInteger(1)},
            {QStringLiteral("watermarkOpacity"), c.preset.value(QStringLiteral("watermarkOpacity")).toInteger(30)},
            {QStringLiteral("statusCapture"), c.preset.value(QStringLiteral("statusCapture")).toInteger()},
            {QStringLiteral("displayMode"), 1},
            {QStringLiteral("isPublic"), 1},
            {QStringLiteral("downEnable"), 0},
            {QStringLiteral("lastUpdateTime"), now},
            {QStringLiteral("createTime"), now},
            {QStringLiteral("categoryId"), DevJson::toInt(body.value(QStringLiteral("catId")))},
        };
        c.items.append(item);
        return devOk(c.render(item));
    });
    server.route("POST", QStringLiteral("/portfolio/update"), [](const DevRequest &r) {
        DevCatalog &c = portfolios();
        const QJsonObject body = r.body();
        const int i = DevJson::indexOf(c.items, DevJson::toInt(body.value(QStringLiteral("id"))));
        if (i < 0)
            return notFound();
        QJsonObject item = c.items[i].toObject();
        item.insert(QStringLiteral("title"), body.value(QStringLiteral("title")).toString());
        const QString desc = body.value(QStringLiteral("desc")).toString();
        item.insert(QStringLiteral("desc"), desc.isEmpty() ? QJsonValue() : QJsonValue(desc));
        item.insert(QStringLiteral("lastUpdateTime"), QDateTime::currentMSecsSinceEpoch());
        c.items[i] = item;
        return devOk(c.render(item));
    });
    server.route("POST", QStringLiteral("/portfolio/cover/set"), [](const DevRequest &r) {
        DevCatalog &c = portfolios();
        const QJsonObject body = r.body();
        const int i = DevJson::indexOf(c.items, DevJson::toInt(body.value(QStringLiteral("pid"))));
        if (i < 0)
            return notFound();
        QJsonObject item = c.items[i].toObject();
        item.insert(QStringLiteral("cover"), body.value(QStringLiteral("cover")).toString());
        c.items[i] = item;
        return devOk(true);
    });
    server.route("POST", QStringLiteral("/portfolio/setting/save"), [](const DevRequest &r) {
        DevCatalog &c = portfolios();
        const QJsonObject body = r.body();
        const int i = DevJson::indexOf(c.items, DevJson::toInt(body.value(QStringLiteral("id"))));
        if (i < 0)
            return notFound();
        QJsonObject item = c.items[i].toObject();
        item.insert(QStringLiteral("statusCapture"), DevJson::toInt(body.value(QStringLiteral("captureCheck"))));
        item.insert(QStringLiteral("isPublic"), DevJson::toInt(body.value(QStringLiteral("publicCheck"))));
        item.insert(QStringLiteral("downEnable"), DevJson::toInt(body.value(QStringLiteral("downEnable"))));
        item.insert(QStringLiteral("displayMode"), DevJson::toInt(body.value(QStringLiteral("displayMode")), 1));
        if (body.contains(QStringLiteral("categoryId")))
            item.insert(QStringLiteral("categoryId"), DevJson::toInt(body.value(QStringLiteral("categoryId"))));
        devApplyWatermark(item, body);
        item.insert(QStringLiteral("lastUpdateTime"), QDateTime::currentMSecsSinceEpoch());
        c.items[i] = item;
        return devOk(c.render(item));
    });
    // By file name: the first name is shown first.
    server.route("POST", QStringLiteral("/photo/port/reorder/name"), [](const DevRequest &r) {
        QJsonArray &list = portfolios().photos[DevJson::toInt(r.body().value(QStringLiteral("pid")))];
        QList<QJsonValue> values(list.begin(), list.end());
        QCollator collator;
        collator.setNumericMode(true);
        std::stable_sort(values.begin(), values.end(), [&collator](const QJsonValue &a, const QJsonValue &b) {
            return collator.compare(a.toObject().value(QStringLiteral("originalName")).toString(),
                                    b.toObject().value(QStringLiteral("originalName")).toString()) < 0;
        });
        QJsonArray sorted;
        for (int i = 0; i < values.size(); ++i) {
            QJsonObject o = values[i].toObject();
            o.insert(QStringLiteral("orderNum"), values.size() - i);
            sorted.append(o);
        }
        list = sorted;
        return devOk(true);
    });
}
