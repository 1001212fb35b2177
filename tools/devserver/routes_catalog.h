#pragma once

#include "dev_data_business.h"
#include "dev_server.h"

#include <functional>
#include <optional>

// Routes that portfolios and packages share: categories, order, removal,
// counts, the global watermark preset, mini-program codes and the photos.
// `prefix` is "portfolio" or "combo", `kind` the photos' folder ("port" or
// "combo"). The catalog is looked up per request: the sample data is made on
// the first request, once the server's origin is known.
void registerCatalogRoutes(DevServer &server, DevCatalog &(*catalog)(), const QString &prefix, const QString &kind);

// An uploaded object's key as an address; addresses stay as they are.
QString devAddressOf(const QString &keyOrUrl);
// Applies the watermark switches of a settings body to a record.
void devApplyWatermark(QJsonObject &record, const QJsonObject &body);

// The answer of an item list: the items of the asked category ("catId", 0 for
// all) that `keep` lets through, higher orderNum first, rendered, from
// "offset" for "limit" (20).
QJsonObject devItemList(const DevCatalog &catalog, const DevRequest &r,
                        const std::function<bool(const QJsonObject &item)> &keep = {});
// The item the query names ("id"), rendered, or `notFound`.
QJsonObject devItemInfo(const DevCatalog &catalog, const DevRequest &r, const QJsonObject &notFound);
// A new item's fields that both kinds share: no cover, unread, ordered first,
// public, the preset's watermark, in the body's "catId".
QJsonObject devNewItem(const DevCatalog &catalog, const DevRequest &r, qint64 id, const QString &title);
// Lets `edit` change the item `id` and stores it back; nothing when there is
// no such item.
std::optional<QJsonObject> devEditItem(DevCatalog &catalog, qint64 id,
                                       const std::function<void(QJsonObject &item)> &edit);
