/*
 * Reads both kinds of photo through CatalogRead::photo, which differ only in the owner's key and
 * member.
 */
#include "model/item_photo.h"

#include "model/catalog_read.h"

std::optional<PhotoPort> PhotoPort::fromJson(const QJsonObject &json)
{
    return CatalogRead::photo<PhotoPort>(json, QStringLiteral("portId"), &PhotoPort::portId);
}

std::optional<PhotoCombo> PhotoCombo::fromJson(const QJsonObject &json)
{
    return CatalogRead::photo<PhotoCombo>(json, QStringLiteral("comboId"), &PhotoCombo::comboId);
}
