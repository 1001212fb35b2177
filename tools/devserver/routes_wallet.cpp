/*
 * Lists the paid orders and moves their money out of the wallet. The "pre" route tells which of
 * the two ways of collecting is open for an order and why not; the withdraw route then marks the
 * order and shifts its amount in the wallet. Orders live in DevBusiness, the wallet inside the
 * "photog" object of DevData. A collected order has a nonzero "statusWithdraw", and both routes
 * test it so that an order is not collected twice.
 */
#include "dev_data.h"
#include "dev_data_business.h"
#include "dev_server.h"

#include <QDateTime>

#include <limits>

namespace {

constexpr qint64 kDayMs = 24LL * 3600 * 1000;

DevBusiness &data()
{
    return DevBusiness::instance();
}

// Order ids are compared as text, and toString() yields an empty string for a number, so an order
// must store its id as a string to be found. Returns -1 if none matches.
int orderIndex(const QString &id)
{
    const QJsonArray &orders = data().orders;
    for (int i = 0; i < orders.size(); ++i) {
        if (orders[i].toObject().value(QStringLiteral("id")).toString() == id)
            return i;
    }
    return -1;
}

// One entry of the "pre" answer. The "msg" key is left out altogether when there is no reason to
// give.
QJsonObject way(bool able, const QString &msg = {})
{
    QJsonObject o{{QStringLiteral("able"), able}};
    if (!msg.isEmpty())
        o.insert(QStringLiteral("msg"), msg);
    return o;
}

// A missing, null or empty field counts as not bound.
bool bound(const QJsonObject &wallet, const char *key)
{
    return !wallet.value(QLatin1String(key)).toString().isEmpty();
}

} // namespace

DEV_ROUTES(wallet)
{
    // A page of orders; "total" is the number of pages.
    server.route("POST", QStringLiteral("/project/order/list"), [](const DevRequest &r) {
        const QJsonObject body = r.body();
        // Page and size are raised to at least 1, which keeps the offset from going negative and
        // the page count below from dividing by zero.
        const qint64 pageNum = std::max<qint64>(1, DevJson::toInt(body.value(QStringLiteral("pageNum")), 1));
        const qint64 size = std::max<qint64>(1, DevJson::toInt(body.value(QStringLiteral("size")), 20));
        // Kept as a JSON value so that "no filter" differs from 0: the status is compared only
        // when a number was sent, and 0 then selects the orders not yet collected.
        const QJsonValue status = body.value(QStringLiteral("statusWithdraw"));
        const qint64 from = DevJson::toInt(body.value(QStringLiteral("startTime")), 0);
        const qint64 to = DevJson::toInt(body.value(QStringLiteral("endTime")), std::numeric_limits<qint64>::max());
        QJsonArray matching;
        for (const QJsonValue &v : data().orders) {
            const QJsonObject o = v.toObject();
            const qint64 paid = DevJson::toInt(o.value(QStringLiteral("payTime")));
            if (status.isDouble() && o.value(QStringLiteral("statusWithdraw")).toInteger() != status.toInteger())
                continue;
            // Both ends are inclusive, and the defaults above leave the range open to the latest
            // time.
            if (paid < from || paid > to)
                continue;
            matching.append(o);
        }
        // Rounds up: 41 orders at 20 a page give (41 + 19) / 20 = 3 pages, and page 3 starts at
        // offset 40. No matches give 0 pages.
        return devOk(QJsonObject{{QStringLiteral("total"), (matching.size() + size - 1) / size},
                                 {QStringLiteral("list"), DevJson::slice(matching, (pageNum - 1) * size, size)}});
    });

    // For the export's benchmark: {"count": N} puts N generated orders paid
    // over the last 29 days in place of the samples.
    server.openRoute("POST", QStringLiteral("/dev/orders"), [](const DevRequest &r) {
        // The clamp bounds the work and keeps the conversion to int below in range. The reply
        // carries the clamped number, so asking for 600000 answers 500000; 0 asks for no orders.
        const qint64 count = std::clamp<qint64>(DevJson::toInt(r.body().value(QStringLiteral("count")), 0), 0, 500000);
        data().orders = DevBusiness::generatedOrders(int(count), QDateTime::currentMSecsSinceEpoch(), 29 * kDayMs);
        return devOk(count);
    });

    server.route("GET", QStringLiteral("/project/order/withdraw/pre"), [](const DevRequest &r) {
        const int i = orderIndex(r.query(QStringLiteral("orderId")));
        if (i < 0)
            return devFail(QStringLiteral("0004"), QStringLiteral("订单不存在"));
        const QJsonObject order = data().orders[i].toObject();
        // Refusals that concern the order itself close both ways with the same message; the
        // minimum amount further down concerns one way alone.
        if (order.value(QStringLiteral("statusWithdraw")).toInteger() != 0) {
            const QString done = QStringLiteral("该订单已收账");
            return devOk(
                QJsonObject{{QStringLiteral("wx"), way(false, done)}, {QStringLiteral("ali"), way(false, done)}});
        }
        const qint64 paid = DevJson::toInt(order.value(QStringLiteral("payTime")));
        // Exactly 24 hours after payment is enough; one millisecond less is refused.
        if (QDateTime::currentMSecsSinceEpoch() - paid < kDayMs) {
            const QString wait = QStringLiteral("客户付款满24小时后才可收账");
            return devOk(
                QJsonObject{{QStringLiteral("wx"), way(false, wait)}, {QStringLiteral("ali"), way(false, wait)}});
        }
        // Amounts are in fen, so 100 is the 1 yuan named in the message. An order of 99 can be
        // collected through "wx" but not through "ali".
        const bool enough = order.value(QStringLiteral("amount")).toInteger() >= 100;
        return devOk(QJsonObject{
            {QStringLiteral("wx"), way(true)},
            {QStringLiteral("ali"), enough ? way(true) : way(false, QStringLiteral("支付宝单笔收账不能少于1元"))}});
    });

    // Collects one order. Every refusal comes before the first insert, so a failed request leaves
    // both the order and the wallet unchanged.
    server.route("POST", QStringLiteral("/project/order/withdraw"), [](const DevRequest &r) {
        const QJsonObject body = r.body();
        const int i = orderIndex(body.value(QStringLiteral("orderId")).toString());
        const qint64 payWay = DevJson::toInt(body.value(QStringLiteral("payWay")));
        if (i < 0)
            return devFail(QStringLiteral("0004"), QStringLiteral("订单不存在"));
        QJsonObject order = data().orders[i].toObject();
        if (order.value(QStringLiteral("statusWithdraw")).toInteger() != 0)
            return devFail(QStringLiteral("0005"), QStringLiteral("该订单已收账"));
        QJsonObject &photog = DevData::instance().photog;
        QJsonObject wallet = photog.value(QStringLiteral("wallet")).toObject();
        // Way 1 needs just the account, way 2 both the Alipay account and its holder's name. Any
        // other value is refused after these two checks.
        if (payWay == 1 && !bound(wallet, "account"))
            return devFail(QStringLiteral("0006"), QStringLiteral("未绑定微信收款账户"));
        if (payWay == 2 && !(bound(wallet, "accountAlipay") && bound(wallet, "nameAlipay")))
            return devFail(QStringLiteral("0006"), QStringLiteral("未绑定支付宝收款账户"));
        if (payWay != 1 && payWay != 2)
            return devFail(QStringLiteral("0002"), QStringLiteral("收账方式不正确"));
        const qint64 amount = order.value(QStringLiteral("amount")).toInteger();
        order.insert(QStringLiteral("statusWithdraw"), 1);
        order.insert(QStringLiteral("withdrawTime"), QString::number(QDateTime::currentMSecsSinceEpoch()));
        // The order is a copy and has to be written back, as does the wallet below, which is
        // nested in the photog object.
        data().orders[i] = order;
        // The amount moves from "balance" to "withdraw", so their sum stays the same: 5000 and 0
        // become 3800 and 1200 after an order of 1200.
        wallet.insert(QStringLiteral("withdraw"), wallet.value(QStringLiteral("withdraw")).toInteger() + amount);
        wallet.insert(QStringLiteral("balance"), wallet.value(QStringLiteral("balance")).toInteger() - amount);
        photog.insert(QStringLiteral("wallet"), wallet);
        return devOk(true);
    });
}
