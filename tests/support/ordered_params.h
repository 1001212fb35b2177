#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>

// Request parameters as a test row lists them. A GET's query must keep this
// order; a POST's body is compared as a JSON object.
struct OrderedParams
{
    QList<std::pair<QString, QJsonValue>> items;

    OrderedParams() = default;
    OrderedParams(std::initializer_list<std::pair<QString, QJsonValue>> list)
        : items(list)
    {}
    // From a map: its keys in the map's own (sorted) order.
    OrderedParams(const QJsonObject &object)
    {
        for (auto it = object.begin(); it != object.end(); ++it)
            items.append({it.key(), it.value()});
    }

    [[nodiscard]] QJsonObject object() const
    {
        QJsonObject o;
        for (const auto &[key, value] : items)
            o.insert(key, value);
        return o;
    }
    [[nodiscard]] QStringList keys() const
    {
        QStringList out;
        for (const auto &item : items)
            out << item.first;
        return out;
    }
};

Q_DECLARE_METATYPE(OrderedParams)
