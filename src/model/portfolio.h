/*
 * Builds the portfolio types from the catalog templates, with Portfolio passing itself as the
 * argument.
 */
#pragma once

#include "model/catalog_item.h"

#include <QMetaType>

// Declared early so the aliases below can name it.
struct Portfolio;

using PortfolioCategory = CatalogCategory<Portfolio>;
using PortfolioSetting = CatalogSetting<Portfolio>;

// A portfolio shown in the mini-program.
struct Portfolio : CatalogItemFields<Portfolio>
{
    static std::optional<Portfolio> fromJson(const QJsonObject &json);
};

Q_DECLARE_METATYPE(PortfolioCategory)
Q_DECLARE_METATYPE(Portfolio)
Q_DECLARE_METATYPE(PortfolioSetting)
