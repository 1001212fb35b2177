/*
 * Serves the REST routes that catalogs have in common: categories, items, the watermark preset,
 * mini-program codes and photos. registerCatalogRoutes() takes a function that returns the
 * catalog, and its handlers call it on each request, so they work on the data as it stands. The
 * functions before it list, look up, build and edit items of a catalog passed in. JSON objects are
 * held by value in the arrays, so a change means copying the object out, editing it and writing it
 * back at its index.
 */
#include "routes_catalog.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>
#include <cstdio>

namespace {

// A title that is absent, not a string or only spaces comes out empty, which the create and update
// routes refuse.
QString title(const QJsonObject &body)
{
    return body.value(QStringLiteral("title")).toString().trimmed();
}

// The item and photo routes pass an empty `what`, so their message is the bare "不存在".
QJsonObject missing(const QString &what)
{
    return devFail(QStringLiteral("0004"), what + QStringLiteral("不存在"));
}

} // namespace

// Full addresses pass through unchanged, so a client may send back an address it was given as well
// as a fresh object key.
QString devAddressOf(const QString &keyOrUrl)
{
    if (keyOrUrl.startsWith(QLatin1String("http://")) || keyOrUrl.startsWith(QLatin1String("https://")))
        return keyOrUrl;
    return DevBusiness::imageUrl(keyOrUrl);
}

// Changes `record` in place from the watermark fields of a request; the caller stores the result
// if `record` is a copy.
void devApplyWatermark(QJsonObject &record, const QJsonObject &body)
{
    // Switching the watermark off clears only the picture. Type and opacity stay, so switching it
    // on again without sending them brings the former values back.
    if (DevJson::toInt(body.value(QStringLiteral("watermarkCheck"))) == 0) {
        record.insert(QStringLiteral("watermark"), QJsonValue::Null);
        return;
    }
    for (const char *key : {"watermarkType", "watermarkOpacity"}) {
        if (body.contains(QLatin1String(key)))
            record.insert(QLatin1String(key), body.value(QLatin1String(key)));
    }
    // With no picture sent, one already set is kept, and the default picture comes in only where
    // the watermark was null, as after it was switched off.
    const QString picture = body.value(QStringLiteral("watermark")).toString();
    if (!picture.isEmpty())
        record.insert(QStringLiteral("watermark"), devAddressOf(picture));
    else if (record.value(QStringLiteral("watermark")).isNull())
        record.insert(QStringLiteral("watermark"),
                      DevBusiness::imageUrl(QStringLiteral("image/watermark/default-400x160-.png")));
}

// Filters first and pages afterwards, so the offset counts matching items: with catId=5 and
// offset=20 the page starts after 20 items of category 5, not after 20 of the whole catalog.
QJsonObject devItemList(const DevCatalog &catalog, const DevRequest &r,
                        const std::function<bool(const QJsonObject &item)> &keep)
{
    const qint64 catId = r.queryInt(QStringLiteral("catId"));
    QJsonArray shown;
    for (const QJsonValue &v : DevJson::sortedByOrderNum(catalog.items)) {
        const QJsonObject item = v.toObject();
        // A catId that is 0, absent or not a number means every category, so items without a
        // category (categoryId 0) cannot be asked for on their own.
        if (catId != 0 && item.value(QStringLiteral("categoryId")).toInteger() != catId)
            continue;
        // The filter sees the item as stored, before render(); an empty function lets every item
        // pass.
        if (keep && !keep(item))
            continue;
        shown.append(catalog.render(item));
    }
    return devOk(DevJson::slice(shown, r.queryInt(QStringLiteral("offset")), r.queryInt(QStringLiteral("limit"), 20)));
}

// The caller supplies the whole reply for an unknown id, so each catalog can answer with its own
// code and message.
QJsonObject devItemInfo(const DevCatalog &catalog, const DevRequest &r, const QJsonObject &notFound)
{
    const int i = DevJson::indexOf(catalog.items, r.queryInt(QStringLiteral("id")));
    return i < 0 ? notFound : devOk(catalog.render(catalog.items[i].toObject()));
}

// Only builds the object; the caller has to add it to the catalog. The watermark settings are
// copied from the preset at this moment, so a later change of the preset does not reach the item.
// Its orderNum is one above the highest in use: with 7 as the highest it gets 8, even if removals
// left gaps below.
QJsonObject devNewItem(const DevCatalog &catalog, const DevRequest &r, qint64 id, const QString &title)
{
    // Read once, so a new item's createTime and lastUpdateTime are equal.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QJsonObject &preset = catalog.preset;
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("photogId"), r.photogId},
        {QStringLiteral("cover"), QString()},
        {QStringLiteral("title"), title},
        {QStringLiteral("readCount"), 0},
        {QStringLiteral("orderNum"), DevJson::maxOrderNum(catalog.items) + 1},
        {QStringLiteral("watermark"), preset.value(QStringLiteral("watermark"))},
        {QStringLiteral("watermarkType"), preset.value(QStringLiteral("watermarkType")).toInteger(1)},
        {QStringLiteral("watermarkOpacity"), preset.value(QStringLiteral("watermarkOpacity")).toInteger(30)},
        {QStringLiteral("displayMode"), 1},
        {QStringLiteral("isPublic"), 1},
        {QStringLiteral("downEnable"), 0},
        {QStringLiteral("lastUpdateTime"), now},
        {QStringLiteral("createTime"), now},
        {QStringLiteral("categoryId"), DevJson::toInt(r.body().value(QStringLiteral("catId")))},
    };
}

// Runs `edit` on a copy and stores it back, returning the item as stored, not rendered. For an
// unknown id `edit` is not called and the result is empty. `edit` must not add, remove or move
// items of the same catalog, since the index found before it is used again after it.
std::optional<QJsonObject> devEditItem(DevCatalog &catalog, qint64 id,
                                       const std::function<void(QJsonObject &item)> &edit)
{
    const int i = DevJson::indexOf(catalog.items, id);
    if (i < 0)
        return std::nullopt;
    QJsonObject item = catalog.items[i].toObject();
    edit(item);
    catalog.items[i] = item;
    return item;
}

// Handlers capture the function pointer and strings by value, as they outlive this call. `prefix`
// comes without slashes: "x" gives "/x/category/list". Photo routes hang on `kind` instead, under
// "/photo/".
void registerCatalogRoutes(DevServer &server, DevCatalog &(*catalog)(), const QString &prefix, const QString &kind)
{
    const QString p = QLatin1Char('/') + prefix;

    // Categories.
    server.route("GET", p + QStringLiteral("/category/list"),
                 [catalog](const DevRequest &) { return devOk(catalog().categoryList()); });
    server.route("POST", p + QStringLiteral("/category/create"), [catalog](const DevRequest &r) {
        DevCatalog &c = catalog();
        const QString name = title(r.body());
        if (name.isEmpty())
            return devFail(QStringLiteral("0002"), QStringLiteral("分类名称不能为空"));
        const qint64 id = DevBusiness::instance().nextId();
        c.categories.append(QJsonObject{{QStringLiteral("id"), id},
                                        {QStringLiteral("photogId"), r.photogId},
                                        {QStringLiteral("title"), name},
                                        {QStringLiteral("count"), 0},
                                        {QStringLiteral("orderNum"), DevJson::maxOrderNum(c.categories) + 1}});
        // Answered through categoryOf() rather than with the object just appended, so create and
        // update reply in the same form.
        return devOk(c.categoryOf(id));
    });
    server.route("POST", p + QStringLiteral("/category/update"), [catalog](const DevRequest &r) {
        DevCatalog &c = catalog();
        const QJsonObject body = r.body();
        const qint64 id = DevJson::toInt(body.value(QStringLiteral("id")));
        const int i = DevJson::indexOf(c.categories, id);
        // The id is checked before the title, so an unknown category is reported as such even when
        // the title is empty too.
        if (i < 0)
            return missing(QStringLiteral("分类"));
        if (title(body).isEmpty())
            return devFail(QStringLiteral("0002"), QStringLiteral("分类名称不能为空"));
        QJsonObject cat = c.categories[i].toObject();
        cat.insert(QStringLiteral("title"), title(body));
        c.categories[i] = cat;
        return devOk(c.categoryOf(id));
    });
    server.route("POST", p + QStringLiteral("/category/remove"), [catalog](const DevRequest &r) {
        DevCatalog &c = catalog();
        const qint64 id = DevJson::toInt(r.body().value(QStringLiteral("id")));
        const int i = DevJson::indexOf(c.categories, id);
        // Unlike update, an unknown id here is a successful reply whose data is false.
        if (i < 0)
            return devOk(false);
        c.categories.removeAt(i);
        // Items outlive their category: they fall back to categoryId 0 and stay in the unfiltered
        // list. Skipping this would leave them pointing at an id that no longer exists.
        for (int k = 0; k < c.items.size(); ++k) {
            QJsonObject item = c.items[k].toObject();
            if (item.value(QStringLiteral("categoryId")).toInteger() == id) {
                item.insert(QStringLiteral("categoryId"), 0);
                c.items[k] = item;
            }
        }
        return devOk(true);
    });
    server.route("POST", p + QStringLiteral("/category/reorder"), [catalog](const DevRequest &r) {
        const QJsonObject body = r.body();
        return devOk(DevJson::reorder(catalog().categories, DevJson::toInt(body.value(QStringLiteral("oldId"))),
                                      DevJson::toInt(body.value(QStringLiteral("newId")))));
    });

    // The items themselves.
    server.route("GET", p + QStringLiteral("/count"),
                 [catalog](const DevRequest &) { return devOk(catalog().items.size()); });
    server.route("POST", p + QStringLiteral("/reorder"), [catalog](const DevRequest &r) {
        const QJsonObject body = r.body();
        return devOk(DevJson::reorder(catalog().items, DevJson::toInt(body.value(QStringLiteral("oldId"))),
                                      DevJson::toInt(body.value(QStringLiteral("newId")))));
    });
    server.route("POST", p + QStringLiteral("/remove/forever"), [catalog](const DevRequest &r) {
        DevCatalog &c = catalog();
        const qint64 id = DevJson::toInt(r.body().value(QStringLiteral("id")));
        const int i = DevJson::indexOf(c.items, id);
        if (i < 0)
            return missing(QString());
        c.items.removeAt(i);
        // Photos are kept apart from the items, keyed by item id, so they have to be dropped here
        // or they would stay behind without an owner.
        c.photos.remove(id);
        return devOk(true);
    });

    // The global watermark preset.
    server.route("GET", p + QStringLiteral("/global/setting"),
                 [catalog](const DevRequest &) { return devOk(catalog().preset); });
    server.route("POST", p + QStringLiteral("/global/setting/save"), [catalog](const DevRequest &r) {
        DevCatalog &c = catalog();
        const QJsonObject body = r.body();
        // The request says "captureCheck" where the preset stores "statusCapture". The watermark
        // fields follow the same rules as in devApplyWatermark(), written straight into the live
        // preset.
        c.preset.insert(QStringLiteral("statusCapture"), DevJson::toInt(body.value(QStringLiteral("captureCheck"))));
        devApplyWatermark(c.preset, body);
        return devOk(c.preset);
    });

    // Mini-program codes of one item and of a list tab.
    server.route("POST", p + QStringLiteral("/mini/code"), [prefix](const DevRequest &r) {
        // The code stands for prefix and item id, such as "x/12" for prefix "x" and pid 12. The id
        // is not looked up, so an unknown one gets a picture too.
        const QJsonObject body = r.body();
        return devOk(DevBusiness::codePicture(prefix + QStringLiteral("/") +
                                                  QString::number(DevJson::toInt(body.value(QStringLiteral("pid")))),
                                              int(DevJson::toInt(body.value(QStringLiteral("width")), 375))));
    });
    // "tab" is the index into the client's category bar: 0 for every item,
    // 1 and up for the categories in the order the category list gives them.
    // Each request is told on stderr, so what the client sent can be checked.
    server.route("POST", p + QStringLiteral("/list/mini/code"), [catalog, prefix](const DevRequest &r) {
        const QJsonObject body = r.body();
        // The fallback is -1 because 0 is a real tab: a request without "tab" is refused instead
        // of passing for "every item".
        const qint64 tab = DevJson::toInt(body.value(QStringLiteral("tab")), -1);
        const QJsonArray categories = catalog().categoryList();
        QString target;
        // Tab 0 takes no category, so tab N is entry N - 1: with three categories, tab 2 reads
        // entry 1, and tab 4 leaves the target empty.
        if (tab == 0)
            target = QStringLiteral("all");
        else if (tab > 0 && tab <= categories.size())
            target = QStringLiteral("category ") +
                     QString::number(categories[int(tab - 1)].toObject().value(QStringLiteral("id")).toInteger());
        std::fprintf(stderr, "list code for %s tab %lld: %s\n", qPrintable(prefix), static_cast<long long>(tab),
                     target.isEmpty() ? "no such tab" : qPrintable(target));
        std::fflush(stderr);
        // Refused only after the line on stderr, so bad tabs are logged as well.
        if (target.isEmpty())
            return devFail(QStringLiteral("0002"), QStringLiteral("分类不存在"));
        return devOk(DevBusiness::codePicture(prefix + QStringLiteral("/list/") + target,
                                              int(DevJson::toInt(body.value(QStringLiteral("width")), 375))));
    });

    // Photos.
    const QString photos = QStringLiteral("/photo/") + kind;
    server.route("GET", photos + QStringLiteral("/list"), [catalog](const DevRequest &r) {
        // value() gives an empty list for an unknown pid, so the reply is an empty page, not a
        // failure, and no entry is added to the map.
        const QJsonArray list = DevJson::sortedByOrderNum(catalog().photos.value(r.queryInt(QStringLiteral("pid"))));
        return devOk(
            DevJson::slice(list, r.queryInt(QStringLiteral("offset")), r.queryInt(QStringLiteral("limit"), 50)));
    });
    server.route("POST", photos + QStringLiteral("/create"), [catalog](const DevRequest &r) {
        DevCatalog &c = catalog();
        const QJsonObject body = r.body();
        const qint64 pid = DevJson::toInt(body.value(QStringLiteral("pid")));
        const int i = DevJson::indexOf(c.items, pid);
        const QString key = body.value(QStringLiteral("key")).toString();
        // Both checks come before nextId() and addPhoto(), so a refused request uses up no id and
        // leaves no photo behind.
        if (i < 0)
            return missing(QString());
        if (key.isEmpty())
            return devFail(QStringLiteral("0002"), QStringLiteral("缺少图片"));
        const QJsonObject photo =
            c.addPhoto(DevBusiness::instance().nextId(), pid, key, body.value(QStringLiteral("name")).toString(),
                       DevJson::toInt(body.value(QStringLiteral("size"))),
                       body.value(QStringLiteral("exif")).toString(QStringLiteral("{}")));
        QJsonObject item = c.items[i].toObject();
        // The first photo of an item without a cover becomes its cover; a cover already set is
        // left alone, and the item is written back only when it changed.
        if (item.value(QStringLiteral("cover")).toString().isEmpty()) {
            item.insert(QStringLiteral("cover"), photo.value(QStringLiteral("url")));
            c.items[i] = item;
        }
        return devOk(photo);
    });
    server.route("POST", photos + QStringLiteral("/remove"), [catalog](const DevRequest &r) {
        DevCatalog &c = catalog();
        const QJsonObject body = r.body();
        const qint64 pid = DevJson::toInt(body.value(QStringLiteral("pid")));
        // A reference into the map, so removals reach the stored list. An unknown pid gets an
        // empty list here and the reply is still true.
        QJsonArray &list = c.photos[pid];
        // The ids come as one text, such as "3,8,9". Each is looked up afresh because a removal
        // shifts the positions after it; ids that are not in the list are skipped.
        for (const QString &id : body.value(QStringLiteral("ids")).toString().split(QLatin1Char(','))) {
            const int k = DevJson::indexOf(list, id.toLongLong());
            if (k >= 0)
                list.removeAt(k);
        }
        return devOk(true);
    });
    server.route("POST", photos + QStringLiteral("/reorder"), [catalog](const DevRequest &r) {
        const QJsonObject body = r.body();
        // operator[] hands reorder() the stored list itself; value(), as the list route uses,
        // would give it a copy and the new order would be lost.
        return devOk(DevJson::reorder(catalog().photos[DevJson::toInt(body.value(QStringLiteral("pid")))],
                                      DevJson::toInt(body.value(QStringLiteral("oldId"))),
                                      DevJson::toInt(body.value(QStringLiteral("newId")))));
    });
}
