#pragma once

#include "dev_data_business.h"
#include "dev_server.h"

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
