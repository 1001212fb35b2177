#pragma once

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// Sample data of portfolios, packages, the schedule, the wallet, storage packs
// and the visitor log, in memory only, kept as the JSON the service answers
// with. Picture addresses are absolute, under the running server's "/img/".
//
// Sample ids: portfolios 2001.. (2001..2003 are the showcase's representative
// works), packages 3001.., plans 7001.. (7001..7006 bound to projects
// 1030, 1029, 1027, 1025, 1022, 1018; 7051.. in the months around this one),
// reservations 7101.., clients 501..508,
// storage packs 1..4, held packs 61...

// One kind of showcase item (portfolios or packages) with its categories, photos and preset.
struct DevCatalog
{
    QString kind;     // "port" or "combo": the photos' key folder
    QString ownerKey; // "portId" or "comboId"
    QJsonArray categories;
    QJsonArray items;                 // each with "categoryId" in place of "category"
    QHash<qint64, QJsonArray> photos; // item id -> photos
    QJsonObject preset;               // the global watermark preset

    // The item as the service answers: its category record, photo count and size.
    [[nodiscard]] QJsonObject render(const QJsonObject &item) const;
    // Categories, higher orderNum first, with their item counts.
    [[nodiscard]] QJsonArray categoryList() const;
    [[nodiscard]] QJsonValue categoryOf(qint64 categoryId) const;
    QJsonObject addPhoto(qint64 photoId, qint64 itemId, const QString &key, const QString &name, qint64 bytes,
                         const QString &exif);
};

struct DevBusiness
{
    DevCatalog portfolios;
    DevCatalog combos;

    QJsonArray plans;
    QJsonArray scheduleDays; // "time" as digit text
    QJsonObject scheduleSetting;
    QJsonArray reservations;

    QJsonArray orders;
    QJsonArray storagePacks;
    QJsonArray myPacks;
    // Pay codes handed out: code -> what paying it does ("buy" or "renew", and
    // the pack on sale or the held pack); the last one handed out.
    QHash<QString, QPair<QString, qint64>> payCodes;
    QString lastPayCode;
    QJsonArray users; // the mini-program's clients
    QJsonArray footprints;

    static DevBusiness &instance();
    qint64 nextId();

    // origin + "/img/" + key.
    static QString imageUrl(const QString &key);
    // "photo/<kind>/<32 hex>-<W>x<H>-.jpg".
    static QString photoKey(const QString &kind, int width, int height);
    // A data address of a code-like picture drawn from `text` (not scannable).
    static QString codePicture(const QString &text, int width);

    // Local midnight of a day, and of the day of `ms`.
    static qint64 midnight(const QDate &day);
    static QDate dayOf(qint64 ms);
    // A clock time as the schedule keeps it: that time on 1 January 1971, local.
    static qint64 slotTime(int hour, int minute = 0);

    // A reservation waiting to be handled, made now (as a client would).
    QJsonObject addReservation();
    // Adds `planCount` plans spread over the days of `month`, `pendingCount`
    // reservations waiting and `handledCount` accepted or refused (for trying a busy month).
    void addBulk(const QDate &month, int planCount, int pendingCount, int handledCount);

    // `count` generated income orders paid over the `spanMs` before `now`, the
    // newest first (the export's benchmark asks for 99,999).
    static QJsonArray generatedOrders(int count, qint64 now, qint64 spanMs);
    // Pays a code handed out by "/storage/pay" or "/storage/renewal/pay": a
    // new held pack, or one renewed for a year; the quota follows and the
    // notices (3, 3) and (5, 5) are queued. False for an unknown code.
    bool pay(const QString &code);

    // The package summary that plans and reservations carry; null when there is no such package.
    [[nodiscard]] QJsonValue comboSimple(qint64 comboId) const;
    [[nodiscard]] QJsonObject user(qint64 id) const;

private:
    DevBusiness();
    [[nodiscard]] QJsonObject samplePlan(qint64 id, const QString &name, qint64 time) const;
    [[nodiscard]] QJsonObject sampleReservation(qint64 id, qint64 createdMs) const;
    void buildCatalog();  // dev_data_catalog.cpp
    void buildSchedule(); // dev_data_schedule.cpp
    void buildWallet();   // dev_data_wallet.cpp

    qint64 m_nextId = 6000000; // above every sample id
};

// Small operations on lists of records.
namespace DevJson {

int indexOf(const QJsonArray &list, qint64 id, const QString &key = QStringLiteral("id"));
// Higher "orderNum" first.
QJsonArray sortedByOrderNum(QJsonArray list);
// Moves `oldId` into the place of `newId` in the shown order and numbers them again.
bool reorder(QJsonArray &list, qint64 oldId, qint64 newId);
QJsonArray slice(const QJsonArray &list, qint64 offset, qint64 limit);
qint64 maxOrderNum(const QJsonArray &list);
// A number or a text of digits; `fallback` otherwise.
qint64 toInt(const QJsonValue &value, qint64 fallback = 0);

} // namespace DevJson
