/*
 * Fills the money and visitor side of DevBusiness: users, income orders, storage packs and the
 * visitor log. buildWallet adds the users first, because the log entries embed them, and it picks
 * log targets from combos and portfolios, so both catalogs must already hold items or the
 * remainder would divide by zero. Times count back from the moment of the call. generatedOrders
 * stands apart: it touches no member and returns a list of whatever length is asked for.
 */
#include "dev_data_business.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <functional>

namespace {

constexpr qint64 kPhotogId = 10086;
// 64-bit on purpose: the 100 days subtracted below are 8,640,000,000 ms, more than an int holds.
constexpr qint64 kDayMs = 24LL * 3600 * 1000;

// Titles of the sample projects 1001..1030 (their names repeat these lists).
QString projectTitle(qint64 projectId)
{
    static const QStringList nicknames{QStringLiteral("林小满"), QStringLiteral("陈一一"), QStringLiteral("周周"),
                                       QStringLiteral("Mia"),    QStringLiteral("王大锤"), QStringLiteral("苏晴"),
                                       QStringLiteral("阿杰"),   QStringLiteral("糖糖")};
    static const QStringList themes{
        QStringLiteral("西湖婚纱"),   QStringLiteral("毕业照"),     QStringLiteral("亲子写真"),
        QStringLiteral("森系写真"),   QStringLiteral("情侣旅拍"),   QStringLiteral("商务形象照"),
        QStringLiteral("汉服写真"),   QStringLiteral("孕妇照"),     QStringLiteral("闺蜜照"),
        QStringLiteral("生日派对"),   QStringLiteral("品牌产品图"), QStringLiteral("婚礼跟拍"),
        QStringLiteral("宝宝百天照"), QStringLiteral("校园写真"),   QStringLiteral("证件照")};
    // Ids below 1001 would give a negative index. Since 8 and 15 share no factor, a pair repeats
    // only after 120 ids.
    const qint64 k = projectId - 1001;
    return nicknames[k % nicknames.size()] + QStringLiteral("·") + themes[k % themes.size()];
}

QJsonObject storagePack(qint64 id, const QString &title, qint64 gb, qint64 price, qint64 priceOld)
{
    return {{QStringLiteral("id"), id},    {QStringLiteral("title"), title}, {QStringLiteral("storage"), gb},
            {QStringLiteral("time"), 365}, {QStringLiteral("price"), price}, {QStringLiteral("priceOld"), priceOld}};
}

} // namespace

void DevBusiness::buildWallet()
{
    // The fixed seed repeats the same amounts and offsets on every run. All the loops below share
    // this generator, so an added or removed draw changes every later value.
    QRandomGenerator rng(20231214);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();

    const QStringList nicknames{QStringLiteral("林小满"), QStringLiteral("陈一一"), QStringLiteral("周周"),
                                QStringLiteral("Mia"),    QStringLiteral("王大锤"), QStringLiteral("苏晴"),
                                QStringLiteral("阿杰"),   QStringLiteral("糖糖")};
    for (int i = 0; i < nicknames.size(); ++i) {
        const qint64 id = 501 + i;
        // The avatar path ends in "-256x256-.jpg", the form from which sizeFromAddress reads a
        // picture's size.
        users.append(QJsonObject{
            {QStringLiteral("id"), id},
            {QStringLiteral("avatar"), imageUrl(QStringLiteral("image/avatar/u%1-1-256x256-.jpg").arg(id))},
            {QStringLiteral("nickname"), nicknames[i]},
            {QStringLiteral("gender"), 1 + i % 2},
            {QStringLiteral("mobileNum"), QStringLiteral("1391234%1").arg(5670 + i)},
        });
    }

    // Income orders over the last three months, the newest first; the older
    // ones already paid out.
    for (int i = 0; i < 36; ++i) {
        // Orders are 57.6 hours apart and the random part is at most 11 hours, so they stay newest
        // first without sorting. The extra minute keeps even the first one in the past.
        const qint64 paid = now - qint64(i * 2.4 * kDayMs) - rng.bounded(12) * 3600000 - 60000;
        const qint64 type = 1 + i % 3;
        const qint64 amount = type == 1 ? 1000 * (2 + rng.bounded(25)) : type == 2 ? 9900 : 19900;
        // The six newest and every fifth order stay unpaid. The newest paid-out one (i = 6) is
        // over 14 days old, so its withdrawal two days after payment is in the past too.
        const bool paidOut = i >= 6 && i % 5 != 0;
        const qint64 projectId = 1030 - i % 24;
        orders.append(QJsonObject{
            {QStringLiteral("id"), QDateTime::fromMSecsSinceEpoch(paid).toString(QStringLiteral("yyyyMMddHHmm")) +
                                       QString::number(10000 + i)},
            {QStringLiteral("amount"), amount},
            {QStringLiteral("payTime"), QString::number(paid)},
            {QStringLiteral("statusWithdraw"), paidOut ? 1 : 0},
            {QStringLiteral("withdrawTime"), paidOut ? QJsonValue(QString::number(paid + 2 * kDayMs)) : QJsonValue()},
            {QStringLiteral("type"), QString::number(type)},
            {QStringLiteral("project"),
             QJsonObject{{QStringLiteral("id"), projectId},
                         {QStringLiteral("title"), projectTitle(projectId)},
                         {QStringLiteral("cover"), imageUrl(photoKey(QStringLiteral("draft"), 1080, 1620))},
                         {QStringLiteral("statusRemoved"), 0}}},
        });
    }

    // An order of a kind this program does not know and one whose project is
    // gone for good: both still list and export.
    QJsonObject odd = orders.at(7).toObject();
    odd.insert(QStringLiteral("type"), QStringLiteral("4"));
    orders.replace(7, odd);
    // QJsonArray and QJsonObject hand out copies here, so the changed project goes back into the
    // order and the order back into the array. Positions 7 and 9 count from the loop above, which
    // assumes orders started empty.
    QJsonObject gone = orders.at(9).toObject();
    QJsonObject goneProject = gone.value(QStringLiteral("project")).toObject();
    goneProject.insert(QStringLiteral("statusRemoved"), 2);
    gone.insert(QStringLiteral("project"), goneProject);
    orders.replace(9, gone);

    storagePacks = QJsonArray{
        storagePack(1, QStringLiteral("10G 年包"), 10, 1990, 3900),
        storagePack(2, QStringLiteral("50G 年包"), 50, 4900, 9900),
        storagePack(3, QStringLiteral("100G 年包"), 100, 9900, 19900),
        storagePack(4, QStringLiteral("500G 年包"), 500, 39900, 69900),
    };
    // One pack in use (the photographer's 10 GB above the default), one expired.
    myPacks = QJsonArray{
        QJsonObject{{QStringLiteral("id"), 61},
                    {QStringLiteral("startTime"), QString::number(now - 100 * kDayMs)},
                    {QStringLiteral("endTime"), QString::number(now + 265 * kDayMs)},
                    {QStringLiteral("pack"), storagePacks[0]}},
        QJsonObject{{QStringLiteral("id"), 62},
                    {QStringLiteral("startTime"), QString::number(now - 400 * kDayMs)},
                    {QStringLiteral("endTime"), QString::number(now - 35 * kDayMs)},
                    {QStringLiteral("pack"), storagePacks[1]}},
    };

    // The visitor log, the newest first: every few hours over the last week,
    // then now and then back through the months, and a few from earlier
    // years (one on today's month and day a year ago).
    QList<qint64> times;
    for (int i = 0; i < 45; ++i)
        times << now - i * 3 * 3600000LL - rng.bounded(3600) * 1000;
    for (int i = 0; i < 20; ++i)
        times << now - (8 + i * 9) * kDayMs - rng.bounded(20) * 3600000LL;
    const QDateTime today(QDateTime::fromMSecsSinceEpoch(now));
    for (const int years : {1, 1, 2}) {
        times << today.addYears(-years).toMSecsSinceEpoch() - rng.bounded(7200) * 1000;
    }
    // Needed for the entries from earlier years: two are a year back with separate random offsets,
    // so either may be the newer. The loop below relies on the final order for its indexes.
    std::sort(times.begin(), times.end(), std::greater<>());
    for (int i = 0; i < times.size(); ++i) {
        // Steps of 5 modulo 7 visit all seven types: 1, 6, 4, 2, 7, 5, 3. Only 2 and 3 carry a
        // target; the others keep it null.
        const qint64 targetType = 1 + (i * 5) % 7;
        QJsonValue target;
        if (targetType == 2 || targetType == 3) {
            const DevCatalog &catalog = targetType == 2 ? combos : portfolios;
            const QJsonObject item = catalog.items[i % catalog.items.size()].toObject();
            target = QJsonObject{{QStringLiteral("id"), item.value(QStringLiteral("id"))},
                                 {QStringLiteral("title"), item.value(QStringLiteral("title"))},
                                 {QStringLiteral("cover"), item.value(QStringLiteral("cover"))}};
        }
        // Only source 3 names a second user. Taken three places on among eight, it is never the
        // visitor.
        const qint64 source = 1 + i % 3;
        const qint64 at = times.at(i);
        footprints.append(QJsonObject{
            {QStringLiteral("photogId"), kPhotogId},
            {QStringLiteral("user"), users[i % users.size()]},
            {QStringLiteral("targetType"), targetType},
            {QStringLiteral("target"), target},
            {QStringLiteral("source"), source},
            {QStringLiteral("sourceUser"), source == 3 ? users[(i + 3) % users.size()] : QJsonValue()},
            {QStringLiteral("createTime"), i % 2 ? QJsonValue(at) : QJsonValue(QString::number(at))},
        });
    }
}

// Spreads count orders evenly back over spanMs, newest first and without random numbers, so equal
// arguments give equal lists. 1000 orders over 86,400,000 ms are 86,400 ms apart. The step is at
// least 1 ms, which keeps payment times distinct but lets the list outrun a span shorter than
// count. A count of zero or less returns an empty array.
QJsonArray DevBusiness::generatedOrders(int count, qint64 now, qint64 spanMs)
{
    QJsonArray out;
    const qint64 step = count > 0 ? std::max<qint64>(1, spanMs / count) : 1;
    for (int i = 0; i < count; ++i) {
        const qint64 paid = now - 60000 - i * step;
        const qint64 type = 1 + i % 3;
        const qint64 projectId = 1030 - i % 24;
        out.append(QJsonObject{
            {QStringLiteral("id"), QStringLiteral("G%1").arg(i, 8, 10, QLatin1Char('0'))},
            {QStringLiteral("amount"), type == 1   ? 1000 + (i % 97) * 10
                                       : type == 2 ? 9900
                                                   : 19900},
            {QStringLiteral("payTime"), QString::number(paid)},
            {QStringLiteral("statusWithdraw"), i % 4 == 0 ? 0 : 1},
            {QStringLiteral("type"), QString::number(type)},
            {QStringLiteral("project"), QJsonObject{{QStringLiteral("id"), projectId},
                                                    {QStringLiteral("title"), projectTitle(projectId)},
                                                    {QStringLiteral("cover"), QStringLiteral("")},
                                                    {QStringLiteral("statusRemoved"), 0}}},
        });
    }
    return out;
}
