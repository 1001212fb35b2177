#include "dev_codes.h"
#include "dev_data.h"
#include "dev_server.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTimer>

// The photographer's account, official-account reminders, showcase page,
// notifications, promotion and release, and a feed for test notices.
namespace {

DevData &data()
{
    return DevData::instance();
}

// Seconds between the status changes that "clients" make on their own, the
// first as long after the start; set QYC_DEV_NOTIFY_SECONDS (0 stops them).
// Each shows a notice over the window for a while: a few minutes apart leaves
// a person time to click what it covers (/dev/notify brings one at once).
int noticeInterval()
{
    bool ok = false;
    const int s = qEnvironmentVariableIntValue("QYC_DEV_NOTIFY_SECONDS", &ok);
    return ok ? s : 300;
}

// An uploaded object key becomes its address.
QJsonValue picture(const QJsonValue &key)
{
    const QString s = key.toString();
    return s.startsWith(QLatin1String("http")) ? s : DevData::imageUrl(s);
}

// The photographer scanned the binding code: `who`'s "account" and "name"
// (the sample account when absent) become the WeChat payout account.
void bindWx(const QJsonObject &who)
{
    QJsonObject wallet = data().photog.value(QStringLiteral("wallet")).toObject();
    wallet.insert(QStringLiteral("account"),
                  who.value(QStringLiteral("account")).toString(QStringLiteral("wx_qingyou_dev")));
    wallet.insert(QStringLiteral("name"), who.value(QStringLiteral("name")).toString(QStringLiteral("小青")));
    data().photog.insert(QStringLiteral("wallet"), wallet);
    data().queueNotice(4, 4, QStringLiteral("10086"), QStringLiteral("微信收款账户绑定成功"));
}

} // namespace

DEV_ROUTES(account)
{
    server.route("GET", QStringLiteral("/photog/info"), [](const DevRequest &) { return devOk(data().photog); });

    server.route("POST", QStringLiteral("/photog/info/update"), [](const DevRequest &r) {
        const QJsonObject body = r.body();
        QJsonObject &p = data().photog;
        if (body.contains(QStringLiteral("nickname")) &&
            body.value(QStringLiteral("nickname")).toString().trimmed().isEmpty())
            return devFail(QStringLiteral("0401"), QStringLiteral("昵称不能为空"));
        for (const QString &key :
             {QStringLiteral("nickname"), QStringLiteral("city"), QStringLiteral("type"), QStringLiteral("intro"),
              QStringLiteral("contactNum"), QStringLiteral("showContactNum"), QStringLiteral("showWxQrCode")}) {
            if (body.contains(key))
                p.insert(key, body.value(key));
        }
        for (const QString &key : {QStringLiteral("avatar"), QStringLiteral("wxQrCode"), QStringLiteral("infoCover")}) {
            if (body.contains(key))
                p.insert(key, picture(body.value(key)));
        }
        p.insert(QStringLiteral("lastUpdateTime"), QString::number(DevData::nowMs()));
        return devOk(true);
    });

    server.route("POST", QStringLiteral("/photog/mini/code"), [](const DevRequest &r) {
        const int width = int(r.body().value(QStringLiteral("width")).toInteger(375));
        return devOk(DevCodes::codePicture(QStringLiteral("mini:photog:10086"), width));
    });

    // Scanning is played out: a few seconds after the code was fetched
    // (QYC_DEV_BIND_SECONDS, 8 unless set; 0 never) the WeChat account is
    // bound as "/dev/bind" does it.
    server.route("GET", QStringLiteral("/photog/account/bind/code"), [](const DevRequest &) {
        bool set = false;
        const int seconds = qEnvironmentVariableIntValue("QYC_DEV_BIND_SECONDS", &set);
        if (!set || seconds > 0)
            QTimer::singleShot(set ? seconds * 1000 : 8000, [] { bindWx(QJsonObject()); });
        return devOk(DevCodes::codePicture(QStringLiteral("bind:wx:10086"), 300));
    });

    // For trying a WeChat binding by hand or from a test, at once: {"account",
    // "name"} (both optional: the sample account) is bound, the same as
    // before or another, and the next poll brings (4, 4).
    server.openRoute("POST", QStringLiteral("/dev/bind"), [](const DevRequest &r) {
        bindWx(r.body());
        return devOk(true);
    });

    server.route("POST", QStringLiteral("/photog/account/bind/alipay"), [](const DevRequest &r) {
        const QJsonObject body = r.body();
        const QString account = body.value(QStringLiteral("account")).toString().trimmed();
        const QString name = body.value(QStringLiteral("name")).toString().trimmed();
        if (account.isEmpty() || name.isEmpty())
            return devFail(QStringLiteral("0402"), QStringLiteral("请填写支付宝账号和姓名"));
        QJsonObject wallet = data().photog.value(QStringLiteral("wallet")).toObject();
        wallet.insert(QStringLiteral("accountAlipay"), account);
        wallet.insert(QStringLiteral("nameAlipay"), name);
        data().photog.insert(QStringLiteral("wallet"), wallet);
        return devOk(true);
    });

    server.route("GET", QStringLiteral("/mp/info"), [](const DevRequest &) { return devOk(data().photogMp); });
    for (const bool open : {true, false}) {
        server.route("GET", open ? QStringLiteral("/mp/msg/open") : QStringLiteral("/mp/msg/close"),
                     [open](const DevRequest &) {
                         data().photogMp.insert(QStringLiteral("msgOpen"), open ? 1 : 0);
                         return devOk(true);
                     });
    }
    server.route("GET", QStringLiteral("/mp/qr/bind"),
                 [](const DevRequest &) { return devOk(QStringLiteral("http://weixin.qq.com/q/02qyDevBind10086")); });

    server.route("GET", QStringLiteral("/photog/home/info"),
                 [](const DevRequest &) { return devOk(data().photogHome); });

    // One key a save: numbers as they come, the two lists as JSON texts.
    server.route("POST", QStringLiteral("/photog/home/save"), [](const DevRequest &r) {
        const QJsonObject body = r.body();
        QJsonObject &home = data().photogHome;
        for (const QString &key :
             {QStringLiteral("reservable"), QStringLiteral("template"), QStringLiteral("templatePortfolio")}) {
            if (body.contains(key))
                home.insert(key, body.value(key).toInteger());
        }
        for (const QString &key : {QStringLiteral("portfolios"), QStringLiteral("tabs")}) {
            if (!body.contains(key))
                continue;
            const QJsonDocument doc = QJsonDocument::fromJson(body.value(key).toString().toUtf8());
            if (!doc.isArray())
                return devFail(QStringLiteral("0403"), QStringLiteral("保存失败"));
            home.insert(key, doc.array());
        }
        return devOk(home);
    });

    // Each poll takes what was queued.
    server.route("GET", QStringLiteral("/notification/list"), [](const DevRequest &) {
        QJsonArray out;
        for (const QJsonObject &n : std::as_const(data().notifications))
            out.append(n);
        data().notifications.clear();
        return devOk(out);
    });

    server.route("GET", QStringLiteral("/festivity/current"),
                 [](const DevRequest &) { return devOk(data().festivity); });
    server.route("GET", QStringLiteral("/version/last"), [](const DevRequest &) { return devOk(data().version); });

    // For trying notices by hand: an empty body moves some project one status
    // on; {"type", "action", "targetId", "message"} queues that notice as is.
    server.openRoute("POST", QStringLiteral("/dev/notify"), [](const DevRequest &r) {
        const QJsonObject body = r.body();
        if (body.isEmpty()) {
            if (!data().advanceSomeProject())
                return devFail(QStringLiteral("0501"), QStringLiteral("没有可变更状态的项目"));
            return devOk(data().notifications.last());
        }
        const QJsonValue target = body.value(QStringLiteral("targetId"));
        return devOk(data().queueNotice(body.value(QStringLiteral("type")).toInteger(1),
                                        body.value(QStringLiteral("action")).toInteger(1),
                                        target.isString() ? target.toString() : QString::number(target.toInteger()),
                                        body.value(QStringLiteral("message")).toString(QStringLiteral("测试通知"))));
    });

    if (const int seconds = noticeInterval(); seconds > 0) {
        auto *timer = new QTimer(QCoreApplication::instance());
        timer->setInterval(seconds * 1000);
        QObject::connect(timer, &QTimer::timeout, [] { data().advanceSomeProject(); });
        timer->start();
    }
}
