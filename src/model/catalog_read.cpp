/*
 * Tells whether a text parses as JSON with an object on top; `[]` is refused.
 */
#include "model/catalog_read.h"

#include <QJsonDocument>
#include <QJsonParseError>

bool CatalogRead::isExifText(const QString &text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    return error.error == QJsonParseError::NoError && doc.isObject();
}
