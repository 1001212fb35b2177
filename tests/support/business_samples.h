#pragma once

#include <QJsonArray>
#include <QJsonObject>

// Valid JSON of the portfolio, package, schedule and wallet records, as the
// service sends them; tests change one key at a time.
namespace Samples {

QJsonObject portfolioCategory(qint64 id = 3);
QJsonObject portfolio(qint64 id = 11);
QJsonObject portfolioSetting();
QJsonObject comboCategory(qint64 id = 5);
QJsonObject comboSimple(qint64 id = 21);
QJsonObject combo(qint64 id = 21);
QJsonObject comboSetting();
QJsonObject photoPort(qint64 id = 101);
QJsonObject photoCombo(qint64 id = 201);

QJsonObject projectSimple(qint64 id = 7);
QJsonObject openTime(qint64 startHour = 9, qint64 limit = 2);
QJsonObject plan(qint64 id = 31);
QJsonObject scheduleDay();
QJsonObject scheduleSetting();
QJsonObject reservation(qint64 id = 41);

QJsonObject user(qint64 id = 501);
QJsonObject projectOrder(const QString &id = QStringLiteral("202312130001"));
QJsonObject storagePack(qint64 id = 1);
QJsonObject myStoragePack(qint64 id = 61);
QJsonObject userFootprint();

// `object` with `key` set to `value`, or removed when `value` is undefined.
QJsonObject with(QJsonObject object, const QString &key, const QJsonValue &value);
// Two of the record, for list replies.
QJsonArray pair(const QJsonObject &a, const QJsonObject &b);

} // namespace Samples
