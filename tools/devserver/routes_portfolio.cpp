/*
 * Registers the portfolio endpoints of the dev server, all working on the one catalog held by
 * DevBusiness. The shared catalog routes are registered first, and the handlers here add listing,
 * creation, editing, cover, settings and photo order. A handler reads the JSON body, changes the
 * catalog and answers through devOk or devFail. Portfolios sit in the catalog's items, while
 * photos sit in a separate map keyed by portfolio id, so a change to photos leaves the item itself
 * alone.
 */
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

    server.route("GET", QStringLiteral("/portfolio/list"),
                 [](const DevRequest &r) { return devItemList(portfolios(), r); });
    server.route("GET", QStringLiteral("/portfolio/info/v2"),
                 [](const DevRequest &r) { return devItemInfo(portfolios(), r, notFound()); });
    server.route("POST", QStringLiteral("/portfolio/create"), [](const DevRequest &r) {
        DevCatalog &c = portfolios();
        const QJsonObject body = r.body();
        const QString title = body.value(QStringLiteral("title")).toString().trimmed();
        // The title is trimmed first, so one made of spaces counts as empty. Refusing here, before
        // nextId(), means a rejected request uses up no id.
        if (title.isEmpty())
            return devFail(QStringLiteral("0002"), QStringLiteral("请输入作品集名称"));
        QJsonObject item = devNewItem(c, r, DevBusiness::instance().nextId(), title);
        const QString desc = body.value(QStringLiteral("desc")).toString();
        // An empty description is stored as JSON null, here and in the update route, so readers
        // have one form of "none" to handle.
        item.insert(QStringLiteral("desc"), desc.isEmpty() ? QJsonValue() : QJsonValue(desc));
        item.insert(QStringLiteral("status"), 1);
        item.insert(QStringLiteral("statusCapture"), c.preset.value(QStringLiteral("statusCapture")).toInteger());
        c.items.append(item);
        return devOk(c.render(item));
    });
    server.route("POST", QStringLiteral("/portfolio/update"), [](const DevRequest &r) {
        DevCatalog &c = portfolios();
        const QJsonObject body = r.body();
        const auto saved = devEditItem(c, DevJson::toInt(body.value(QStringLiteral("id"))), [&body](QJsonObject &item) {
            item.insert(QStringLiteral("title"), body.value(QStringLiteral("title")).toString());
            const QString desc = body.value(QStringLiteral("desc")).toString();
            item.insert(QStringLiteral("desc"), desc.isEmpty() ? QJsonValue() : QJsonValue(desc));
            item.insert(QStringLiteral("lastUpdateTime"), QDateTime::currentMSecsSinceEpoch());
        });
        return saved ? devOk(c.render(*saved)) : notFound();
    });
    server.route("POST", QStringLiteral("/portfolio/cover/set"), [](const DevRequest &r) {
        const QJsonObject body = r.body();
        // The body names the portfolio "pid" here, not "id" as in the update and settings routes.
        const auto saved =
            devEditItem(portfolios(), DevJson::toInt(body.value(QStringLiteral("pid"))), [&body](QJsonObject &item) {
                item.insert(QStringLiteral("cover"), body.value(QStringLiteral("cover")).toString());
            });
        return saved ? devOk(true) : notFound();
    });
    server.route("POST", QStringLiteral("/portfolio/setting/save"), [](const DevRequest &r) {
        DevCatalog &c = portfolios();
        const QJsonObject body = r.body();
        const auto saved = devEditItem(c, DevJson::toInt(body.value(QStringLiteral("id"))), [&body](QJsonObject &item) {
            item.insert(QStringLiteral("statusCapture"), DevJson::toInt(body.value(QStringLiteral("captureCheck"))));
            item.insert(QStringLiteral("isPublic"), DevJson::toInt(body.value(QStringLiteral("publicCheck"))));
            item.insert(QStringLiteral("downEnable"), DevJson::toInt(body.value(QStringLiteral("downEnable"))));
            item.insert(QStringLiteral("displayMode"), DevJson::toInt(body.value(QStringLiteral("displayMode")), 1));
            // A request without a category keeps the stored one; writing it unconditionally would
            // overwrite it.
            if (body.contains(QStringLiteral("categoryId")))
                item.insert(QStringLiteral("categoryId"), DevJson::toInt(body.value(QStringLiteral("categoryId"))));
            devApplyWatermark(item, body);
            item.insert(QStringLiteral("lastUpdateTime"), QDateTime::currentMSecsSinceEpoch());
        });
        return saved ? devOk(c.render(*saved)) : notFound();
    });
    // For the photo grid's benchmark: {"id": pid, "count": N} puts N generated
    // photos (numbered IMG_00001.., the first shown first) in place of the
    // portfolio's own.
    server.openRoute("POST", QStringLiteral("/dev/portfolio/photos"), [](const DevRequest &r) {
        DevCatalog &c = portfolios();
        const qint64 pid = DevJson::toInt(r.body().value(QStringLiteral("id")));
        // Clamped as a 64-bit number before narrowing to int, so a huge count cannot wrap: 25000
        // becomes 20000, and -5 becomes 0, which just empties the portfolio.
        const int count = int(std::clamp<qint64>(DevJson::toInt(r.body().value(QStringLiteral("count")), 0), 0, 20000));
        // Checked before the photo map is indexed, because indexing would create an entry for an
        // unknown id.
        if (DevJson::indexOf(c.items, pid) < 0)
            return notFound();
        c.photos[pid] = QJsonArray();
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        static const int sizes[][2] = {{1080, 1620}, {1620, 1080}, {1200, 1600}, {1080, 1080}};
        for (int i = 0; i < count; ++i) {
            const auto &size = sizes[i % 4];
            // Ids start at 1,000,000 plus 100,000 per portfolio: portfolio 7 gets 1,700,000
            // onwards. The cap of 20,000 photos stays below that step, so generated ranges of two
            // portfolios do not overlap. The four sizes repeat, so photo 4 has the shape of photo
            // 0.
            QJsonObject photo = c.addPhoto(
                1'000'000 + pid * 100'000 + i, pid, DevBusiness::photoKey(c.kind, size[0], size[1]),
                QStringLiteral("IMG_%1.JPG").arg(i + 1, 5, 10, QLatin1Char('0')), 400000 + i, QStringLiteral("{}"));
            photo.insert(QStringLiteral("uploadTime"), now - i * 1000);
            // Higher numbers are shown first: with a count of 3 the photos get 3, 2 and 1.
            photo.insert(QStringLiteral("orderNum"), count - i);
            // The two inserts changed a local object, so it is written back over the entry
            // addPhoto put at the end of the list.
            c.photos[pid].last() = photo;
        }
        return devOk(count);
    });
    // By file name: the first name is shown first.
    server.route("POST", QStringLiteral("/photo/port/reorder/name"), [](const DevRequest &r) {
        // A reference into the map, so the assignment at the end replaces the stored list. An
        // unknown pid yields an empty list and still answers true.
        QJsonArray &list = portfolios().photos[DevJson::toInt(r.body().value(QStringLiteral("pid")))];
        QList<QJsonValue> values(list.begin(), list.end());
        QCollator collator;
        // Digits compare as numbers, so IMG_2 comes before IMG_10.
        collator.setNumericMode(true);
        std::stable_sort(values.begin(), values.end(), [&collator](const QJsonValue &a, const QJsonValue &b) {
            return collator.compare(a.toObject().value(QStringLiteral("originalName")).toString(),
                                    b.toObject().value(QStringLiteral("originalName")).toString()) < 0;
        });
        QJsonArray sorted;
        for (int i = 0; i < values.size(); ++i) {
            QJsonObject o = values[i].toObject();
            // Numbered downwards to match the display order: of three photos the first name gets 3
            // and the last gets 1.
            o.insert(QStringLiteral("orderNum"), values.size() - i);
            sorted.append(o);
        }
        list = sorted;
        return devOk(true);
    });
}
