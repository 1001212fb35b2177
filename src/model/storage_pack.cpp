/*
 * Reads a pack on sale and a pack the photographer holds; the second nests the first, so a holding
 * needs a readable pack. Each reader also reads one key whose value it drops: the call stays for
 * the check it makes, and without it records now refused would be accepted.
 */
#include "model/storage_pack.h"

#include "model/digit_text.h"
#include "model/json_reader.h"

std::optional<StoragePack> StoragePack::fromJson(const QJsonObject &json)
{
    JsonReader r(json);
    StoragePack p;
    p.id = r.reqInt(QStringLiteral("id"));
    p.title = r.reqText(QStringLiteral("title"));
    p.storage = r.reqInt(QStringLiteral("storage"));
    r.reqInt(QStringLiteral("time")); // required by the service, not kept
    p.price = r.reqInt(QStringLiteral("price"));
    p.priceOld = r.reqInt(QStringLiteral("priceOld"));
    return r.finish(std::move(p));
}

std::optional<MyStoragePack> MyStoragePack::fromJson(const QJsonObject &json)
{
    JsonReader r(json);
    MyStoragePack m;
    m.id = r.reqInt(QStringLiteral("id"));
    DigitText::req(r, QStringLiteral("startTime")); // must be digits, not kept
    m.endTime = DigitText::req(r, QStringLiteral("endTime"));
    m.pack = r.reqRecord<StoragePack>(QStringLiteral("pack"));
    return r.finish(std::move(m));
}
