#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include <optional>

// A storage pack on sale. Storage in GB, money in fen.
struct StoragePack
{
    qint64 id = 0;
    QString title;
    qint64 storage = 0;
    qint64 price = 0;
    qint64 priceOld = 0;

    static std::optional<StoragePack> fromJson(const QJsonObject &json);
};

// A storage pack the photographer holds.
struct MyStoragePack
{
    qint64 id = 0;      // the holding's id, not the pack's
    qint64 endTime = 0; // when it expires, milliseconds
    StoragePack pack;

    static std::optional<MyStoragePack> fromJson(const QJsonObject &json);
};

Q_DECLARE_METATYPE(StoragePack)
Q_DECLARE_METATYPE(MyStoragePack)
