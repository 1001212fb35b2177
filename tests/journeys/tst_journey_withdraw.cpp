// Withdrawing one income order through the real window while the service
// holds the reply: the photographer closes the loading ring with Esc and
// opens the order again, closes the dialog and the pane and refreshes, signs
// out and in again, or the reply never comes while the order still reads
// unpaid. The request may also reach the service well after the program
// stopped waiting for it (a proxy holds it), while the photographer reopens
// the order, refreshes, or the program is killed and started again. Whatever
// is pressed meanwhile, the service receives one withdrawal of the order;
// the row says where it stands, and once the service has paid, the row and
// the figures say so without "刷新". A store that cannot keep the order as
// on its way sends nothing; an order the look-up cannot see ends in a word
// to ask the service; an order offered again after an untold request says
// so. Orders that cannot be read are said in the list and after the export.

#include "controller/controller_registry.h"
#include "controller/home_controller.h"
#include "page/widget/custom/info_bar.h"
#include "platform/kv_store.h"
#include "sample_json.h"
#include "service/http_client.h"
#include "service/session.h"
#include "service/withdraw_keeper.h"
#include "ui_home_fixture.h"
#include "ui_journey.h"
#include "ui_screenshot.h"
#include "ui_user.h"
#include "xlsx_read.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace Journey;

namespace {

const QString kList = QStringLiteral("/project/order/list");
const QString kPre = QStringLiteral("/project/order/withdraw/pre");
const QString kWithdraw = QStringLiteral("/project/order/withdraw");
const QString kTitle = QStringLiteral("王先生婚礼");
const QString kBusy = QStringLiteral("该订单正在收账，请稍候");
const QString kWaiting = QStringLiteral("该订单的收账结果待确认，请稍后再试");
// The pending figure before and after the order of ￥123.45 is paid out.
const QString kPendingBefore = QStringLiteral("4888");
const QString kPendingAfter = QStringLiteral("4764.55");

enum class Meanwhile
{
    EscAndReopen,    // Esc on the ring, Esc on the dialog, the row's "收账" again
    CloseAndRefresh, // Esc on the ring, the dialog's close button, the tools and back, "刷新", "收账" again
    SignOutAndIn,    // Esc on the ring and the dialog, "退出登录", signed in by code, "收账" again
    LostWhileUnpaid, // no reply in time, the order read unpaid, "收账" again
};

// What the photographer does while the request, given up on, is still held
// on its way to the service.
enum class WhileHeld
{
    EscAndReopen, // Esc on the ring; once the wait is over, the order again
    Refresh,      // "刷新" now and then
    Restart,      // the program is killed and started on the same configuration folder
};

// The signed-in window over a service with one order to collect, paid two
// days before; the service pays it out once it is told to act.
struct WithdrawWindow
{
    HomeFixture home;
    bool paid = false;
    bool withUnreadable = false; // the list holds an order this program cannot read
    const qint64 payTime = home.app.clock.nowMs() - 2 * 86'400'000LL;
    // Tried first for every request when set (a test's own service).
    FakeService::Handler before;

    WithdrawWindow()
    {
        FakeService &s = home.service;
        s.on("POST", QStringLiteral("/login/code/get"), FakeService::ok());
        s.on("GET", kPre,
             FakeService::ok(QJsonObject{{"wx", QJsonObject{{"able", true}}}, {"ali", QJsonObject{{"able", true}}}}));
        s.on("POST", kWithdraw, FakeService::held(FakeService::ok(true)));
        s.setHandler([this](const FakeService::Recorded &r) -> std::optional<FakeService::Reply> {
            if (before) {
                if (std::optional<FakeService::Reply> reply = before(r))
                    return reply;
            }
            // Paid already (by a request that reached the service late).
            if (r.path == kWithdraw && paid)
                return FakeService::envelope("0005", "该订单已收账");
            if (r.path == kList) {
                QJsonArray list{order()};
                if (withUnreadable) {
                    QJsonObject broken = order();
                    broken.remove("payTime");
                    list.prepend(broken);
                }
                return FakeService::ok(QJsonObject{{"total", 1}, {"list", list}});
            }
            if (r.path == QStringLiteral("/photog/info") || r.path == QStringLiteral("/login/code"))
                return FakeService::ok(photog());
            return std::nullopt;
        });
    }

    [[nodiscard]] QJsonObject order() const
    {
        return {{"id", "o1"},
                {"amount", 12345},
                {"payTime", QString::number(payTime)},
                {"statusWithdraw", paid ? 1 : 0},
                {"type", "1"},
                {"project", QJsonObject{{"id", 7}, {"title", kTitle}, {"cover", ""}, {"statusRemoved", 2}}}};
    }
    [[nodiscard]] QJsonObject photog() const
    {
        QJsonObject p = home.photog();
        p.insert("feeRate", 6);
        p.insert("wallet", QJsonObject{{"photogId", 10086},
                                       {"account", "wx_qingyou"},
                                       {"name", "小青"},
                                       {"income", 1288800},
                                       {"withdraw", paid ? 812345 : 800000},
                                       {"balance", paid ? 476455 : 488800},
                                       {"balanceFroze", 0}});
        return p;
    }

    [[nodiscard]] QWidget *window() const { return home.app.window.get(); }
    [[nodiscard]] int withdrawals() const { return home.service.count(kWithdraw); }

    // "我的钱包", the order's row on screen.
    bool openWallet() { return openPaneEntry(QStringLiteral("我的钱包")) && shows(kTitle); }
    // The row's "收账" (or what it reads instead): the dialog, once the
    // service told which ways may take it.
    bool openOrder(const QString &label = QStringLiteral("收账"))
    {
        if (!clickText(label))
            return false;
        QAbstractButton *wx = button(QStringLiteral("收账到微信"));
        return wx && spinUntil([wx] { return wx->isEnabled(); });
    }
    // Signed in at home, "我的钱包", the order's "收账": its dialog.
    bool startAtTheOrder() { return home.start() && settleAtHome(home.app) && openWallet() && openOrder(); }
    // "收账到微信" and "确定" in the confirmation: the request is out.
    bool sendToWx(int sent)
    {
        return clickText(QStringLiteral("收账到微信")) && shows(QStringLiteral("确认收款到微信账户？")) &&
               clickText(QStringLiteral("确定")) && home.service.waitForRequests(kWithdraw, sent);
    }
    // Visible bars that read `title`.
    [[nodiscard]] int barsReading(const QString &title) const
    {
        const QList<InfoBar *> shown = home.bars();
        return int(std::count_if(shown.begin(), shown.end(), [&](InfoBar *b) { return b->title() == title; }));
    }
    // "收账到微信" on an order that may not go: true when a bar says `why`.
    // Should the confirmation come instead, it is confirmed, as the
    // photographer would, so the service's count tells what that costs.
    bool pressWxRefused(const QString &why)
    {
        const int before = barsReading(why);
        if (!clickText(QStringLiteral("收账到微信")))
            return false;
        bool asked = false;
        spinUntil([&] {
            asked = User::find(QStringLiteral("确认收款到微信账户？"), nullptr, 0) != nullptr;
            return asked || barsReading(why) > before;
        });
        if (asked && clickText(QStringLiteral("确定")))
            home.service.waitForRequests(kWithdraw, withdrawals() + 1);
        return !asked;
    }
    // Lets the request's hold go on for `ticks` times the interval at which
    // an order whose outcome is not known is read again, each read answered.
    bool holdOn(int ticks)
    {
        for (int i = 0; i < ticks; ++i) {
            home.advance(WithdrawKeeper::kRecheckEvery);
            if (!home.settle())
                return false;
        }
        return true;
    }
    bool restart() { return home.restart(); }
    bool escOnTop()
    {
        QPointer<QWidget> top = dialogOver(window());
        if (!top)
            return false;
        QTest::keyClick(top, Qt::Key_Escape);
        return spinUntil([&] { return !User::isOnScreen(top); });
    }
    bool closeButtonOnTop()
    {
        QWidget *top = dialogOver(window());
        auto *close = top ? top->findChild<QAbstractButton *>(QStringLiteral("closeButton")) : nullptr;
        QPointer<QWidget> gone(top);
        return close && clickOn(close) && spinUntil([&] { return !User::isOnScreen(gone); });
    }
    bool signOutAndIn()
    {
        if (!clickText(QStringLiteral("用户菜单")) || !User::chooseMenuEntry(QStringLiteral("退出登录")) ||
            !shows(QStringLiteral("验证码快捷登录")))
            return false;
        if (!typeInto(QStringLiteral("输入手机号"), QStringLiteral("13800138000")) ||
            !clickText(QStringLiteral("获取验证码")) || !typeInto(QStringLiteral("输入短信中的验证码"), "123456"))
            return false;
        auto *agree = qobject_cast<QAbstractButton *>(User::find(QStringLiteral("已阅读并同意青柚册《用户协议》")));
        if (!agree || (!agree->isChecked() && !clickOn(agree)))
            return false;
        return clickText(QStringLiteral("登录")) && paneEntry(QStringLiteral("在线选片"));
    }
};

} // namespace

Q_DECLARE_METATYPE(Meanwhile)
Q_DECLARE_METATYPE(WhileHeld)

namespace {

// The order's row reads `says` where it offered "收账" (the row is made
// again as the list changes: it is found anew each time).
bool rowSays(const QString &says)
{
    return spinUntil(
        [&] {
            QWidget *row = shownNamed(QStringLiteral("orderRow"));
            return row && User::find(says, row, 0) &&
                   (says == QStringLiteral("收账") || !User::find(QStringLiteral("收账"), row, 0));
        },
        kPatience);
}

// The order's row reads "已收账" and offers nothing.
bool showsPaid()
{
    return rowSays(QStringLiteral("已收账"));
}

// The dialog's line about the order, as it reads now.
QString dialogSays()
{
    QWidget *line = shownNamed(QStringLiteral("withdrawState"));
    return line ? User::textOf(line) : QString();
}

} // namespace

class TestJourneyWithdraw : public QObject
{
    Q_OBJECT
private slots:
    void oneWithdrawalWhateverIsPressedMeanwhile_data()
    {
        QTest::addColumn<Meanwhile>("meanwhile");
        QTest::newRow("Esc on the ring, then the order again") << Meanwhile::EscAndReopen;
        QTest::newRow("dialog closed, pane left, refreshed") << Meanwhile::CloseAndRefresh;
        QTest::newRow("signed out and in again") << Meanwhile::SignOutAndIn;
        QTest::newRow("reply lost, the order still unpaid") << Meanwhile::LostWhileUnpaid;
    }
    void oneWithdrawalWhateverIsPressedMeanwhile()
    {
        QFETCH(Meanwhile, meanwhile);
        WithdrawWindow w;
        QVERIFY(w.home.start());
        QVERIFY(settleAtHome(w.home.app));
        QVERIFY(w.openWallet());
        QVERIFY(shows(kPendingBefore));
        QVERIFY(w.openOrder());
        QVERIFY(w.sendToWx(1));
        QVERIFY(shownNamed(QStringLiteral("loadingDialog")));

        switch (meanwhile) {
        case Meanwhile::EscAndReopen:
            QVERIFY(w.escOnTop()); // the ring
            QVERIFY(shows(QStringLiteral("收账到微信")));
            QVERIFY(w.pressWxRefused(kBusy));
            QVERIFY(w.escOnTop()); // the dialog
            break;
        case Meanwhile::CloseAndRefresh: {
            QVERIFY(w.escOnTop());
            QVERIFY(w.closeButtonOnTop());
            QVERIFY(openPaneEntry(QStringLiteral("小工具")));
            // Back to the wallet: its page is read again.
            const int before = w.home.service.count(kList);
            QVERIFY(w.openWallet());
            QVERIFY(w.home.service.waitForRequests(kList, before + 1));
            QVERIFY(w.home.settle());
            const int pages = w.home.service.count(kList);
            QVERIFY(clickText(QStringLiteral("刷新")));
            QVERIFY(w.home.service.waitForRequests(kList, pages + 1));
            QVERIFY(idle());
            break;
        }
        case Meanwhile::SignOutAndIn:
            QVERIFY(w.escOnTop());
            QVERIFY(w.escOnTop());
            QVERIFY(w.signOutAndIn());
            QVERIFY(w.openWallet());
            break;
        case Meanwhile::LostWhileUnpaid: {
            // No word from the service in time: the order is read again and
            // still shows unpaid, so its outcome is not known.
            QVERIFY(HomeFixture::quiet(1));
            Bars bars(w.home.app);
            w.home.advance(HttpClient::kTimeout);
            QVERIFY(bars.waitFor(QStringLiteral("收账结果待确认")));
            QVERIFY(goneFromScreen(QStringLiteral("收账到微信")));
            break;
        }
        }

        // The row says where the order stands, without opening it.
        const bool lost = meanwhile == Meanwhile::LostWhileUnpaid;
        const QString says = lost ? QStringLiteral("待确认") : QStringLiteral("收账中");
        QVERIFY(rowSays(says));
        // The order again: pressing sends nothing, and the dialog says why.
        const QString why = lost ? kWaiting : kBusy;
        QVERIFY(w.openOrder(says));
        const bool refused = w.pressWxRefused(why);
        QCOMPARE(w.withdrawals(), 1);
        QVERIFY(refused);
        QVERIFY(shows(why));
        if (meanwhile == Meanwhile::LostWhileUnpaid)
            QVERIFY(!saveScreenshot(w.window(), QStringLiteral("wallet-withdraw-pending")).isEmpty());
        QVERIFY(w.escOnTop());

        // The service pays it out. A held reply arrives with every dialog
        // closed; a lost one never does, and the order is read again by
        // itself a while later.
        w.paid = true;
        const int pages = w.home.service.count(kList);
        const bool answered = w.home.service.release(kWithdraw);
        if (meanwhile != Meanwhile::LostWhileUnpaid)
            QVERIFY(answered);
        if (meanwhile == Meanwhile::LostWhileUnpaid)
            QVERIFY(w.holdOn(1));
        // The row (made again as the list changes) reads "已收账" and offers nothing.
        QVERIFY(showsPaid());
        QVERIFY(shows(kPendingAfter));
        QVERIFY(w.home.settle());
        // Told without "刷新": only the read of the lost reply's order read the orders.
        QCOMPARE(w.home.service.count(kList), pages + (meanwhile == Meanwhile::LostWhileUnpaid ? 1 : 0));
        QCOMPARE(w.withdrawals(), 1);
    }

    // The request is held on its way for a minute and a half, longer than
    // the program waits for it: the program says the outcome is not known,
    // keeps it so across Esc, "刷新" and a restart while unpaid reads come
    // in, and lets nothing more go out. Once the service acts on it, the
    // next read shows the row and the figures paid, without "刷新".
    void aRequestHeldPastTheWaitGoesOutOnce_data()
    {
        QTest::addColumn<WhileHeld>("whileHeld");
        QTest::newRow("Esc on the ring, the order again") << WhileHeld::EscAndReopen;
        QTest::newRow("刷新 now and then") << WhileHeld::Refresh;
        QTest::newRow("killed and started again") << WhileHeld::Restart;
    }
    void aRequestHeldPastTheWaitGoesOutOnce()
    {
        QFETCH(WhileHeld, whileHeld);
        WithdrawWindow w;
        QVERIFY(w.startAtTheOrder());
        QVERIFY(w.sendToWx(1));
        QVERIFY(shownNamed(QStringLiteral("loadingDialog")));
        const QString unsettled = QStringLiteral("还有1笔收账结果待确认，下次打开青柚册时会继续确认");

        if (whileHeld == WhileHeld::Restart) {
            // Closing says what is not known yet; the program is then killed.
            QVERIFY(w.escOnTop()); // the ring
            QVERIFY(w.escOnTop()); // the dialog
            QVERIFY(clickText(QStringLiteral("关闭")));
            QVERIFY(shows(QStringLiteral("期待下次再见~\n") + unsettled));
            QVERIFY(!saveScreenshot(w.window(), QStringLiteral("close-withdraw-unsettled")).isEmpty());
            QVERIFY(clickText(QStringLiteral("点错了")));
            QVERIFY(goneFromScreen(QStringLiteral("确定要退出青柚册吗？")));
            QVERIFY(w.restart());
            QVERIFY(w.openWallet());
        } else {
            if (whileHeld == WhileHeld::EscAndReopen)
                QVERIFY(w.escOnTop());
            // The program's wait ends; the order read then is unpaid.
            QVERIFY(HomeFixture::quiet(1));
            Bars bars(w.home.app);
            w.home.advance(HttpClient::kTimeout);
            QVERIFY(bars.waitFor(QStringLiteral("收账结果待确认")));
            QVERIFY(goneFromScreen(QStringLiteral("收账到微信")));
        }
        QVERIFY(w.home.settle());

        // A minute and a half of unpaid reads, by themselves and by "刷新".
        for (int i = 0; i < 3; ++i) {
            QVERIFY(w.holdOn(1));
            if (whileHeld == WhileHeld::Refresh) {
                const int pages = w.home.service.count(kList);
                QVERIFY(clickText(QStringLiteral("刷新")));
                QVERIFY(w.home.service.waitForRequests(kList, pages + 1));
                QVERIFY(idle());
                QVERIFY(w.home.settle());
            }
        }
        // The order again: its row and the dialog say why, and pressing sends nothing.
        QVERIFY(w.openOrder(QStringLiteral("待确认")));
        const bool refused = w.pressWxRefused(kWaiting);
        QCOMPARE(w.withdrawals(), 1);
        QVERIFY(refused);
        QVERIFY(shows(kWaiting));
        QVERIFY(w.escOnTop());
        QVERIFY(shows(kTitle));
        QVERIFY(shows(kPendingBefore));

        // The request reaches the service, which pays the order.
        w.paid = true;
        w.home.service.release(kWithdraw);
        const int pages = w.home.service.count(kList);
        if (whileHeld == WhileHeld::Restart) {
            // Back to the wallet: its page and the order are read again as it shows.
            QVERIFY(openPaneEntry(QStringLiteral("小工具")));
            QVERIFY(w.openWallet());
            QVERIFY(w.home.service.waitForRequests(kList, pages + 2));
        } else {
            QVERIFY(w.holdOn(1));
        }
        QVERIFY(showsPaid());
        QVERIFY(shows(kPendingAfter));
        QVERIFY(w.home.settle());
        QCOMPARE(w.home.service.count(kList), pages + (whileHeld == WhileHeld::Restart ? 2 : 1));
        QCOMPARE(w.withdrawals(), 1);
        // Nothing is left to say at the close.
        QVERIFY(clickText(QStringLiteral("关闭")));
        QVERIFY(shows(QStringLiteral("确定要退出青柚册吗？")));
        QVERIFY(goneFromScreen(unsettled, nullptr, 0));
        QVERIFY(clickText(QStringLiteral("点错了")));
    }

    // The configuration folder cannot keep the order as on its way (a folder
    // where store.json should be, a folder nobody can write in): nothing is
    // sent, the dialog says why and stays, and closing promises nothing.
    // Once the folder can be written again, the next try sends.
    void aStoreThatCannotKeepTheOrderSendsNothing_data()
    {
        QTest::addColumn<bool>("folderInPlace");
        QTest::newRow("a folder where store.json should be") << true;
        QTest::newRow("a folder nobody can write in") << false;
    }
    void aStoreThatCannotKeepTheOrderSendsNothing()
    {
        QFETCH(bool, folderInPlace);
        WithdrawWindow w;
        QVERIFY(w.startAtTheOrder());
        KvStore &store = KvStore::instance();
        QVERIFY(store.flush());
        if (folderInPlace) {
            QVERIFY(QFile::remove(store.path()));
            QVERIFY(QDir().mkpath(store.path()));
        } else {
            store.open(QStringLiteral("/sys/class/qyc-store.json")); // sysfs takes no file, from root either
        }
        Bars bars(w.home.app);
        QVERIFY(w.sendToWx(0));
        QVERIFY(bars.waitFor(QStringLiteral("未能收账")));
        QVERIFY(spinUntil([] { return dialogSays().startsWith(QStringLiteral("本机无法记下这笔收账")); }));
        // The sentence is the program's own; what the system said, and
        // where, follows on a detail line of its own.
        const QStringList lines = dialogSays().split(QLatin1Char('\n'));
        QCOMPARE(lines.first(), QStringLiteral("本机无法记下这笔收账，为免重复收账，请求没有发出。"));
        QVERIFY2(lines.value(1).startsWith(QStringLiteral("详情：")) && lines.value(1).contains(store.path()),
                 qPrintable(dialogSays()));
        QVERIFY(shows(QStringLiteral("收账到微信"))); // the dialog stays
        QVERIFY(w.home.settle());
        QCOMPARE(w.withdrawals(), 0);
        if (folderInPlace) {
            // The folder can be written again: the next try sends, once.
            QVERIFY(QDir().rmdir(store.path()));
            QVERIFY(w.sendToWx(1));
            QVERIFY(w.home.settle());
            QCOMPARE(w.withdrawals(), 1);
            return;
        }
        QVERIFY(w.escOnTop());
        QVERIFY(rowSays(QStringLiteral("收账")));
        // Nothing is said to be confirmed at the next start.
        QVERIFY(clickText(QStringLiteral("关闭")));
        QVERIFY(shows(QStringLiteral("期待下次再见~")));
        QVERIFY(clickText(QStringLiteral("点错了")));
        QCOMPARE(w.withdrawals(), 0);
    }

    // The look-up cannot see the order where one page of the minute of its
    // payment would have: more than a page paid that minute, or a list that
    // filters by another time. It pages on and finds it paid. An order that
    // is gone stays unconfirmed until the look-ups end after a stated time:
    // then the row and the dialog say what is known and how to ask the
    // service, and it is read only when the photographer asks. The reply to
    // the withdrawal is lost after the service acted; the requests are counted.
    void anOrderTheListHidesIsLookedUpOrEnds_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("lookUps"); // list requests of the look-up after the loss
        QTest::newRow("150 orders paid that minute") << "crowded" << 2;
        // Around the payment, around now, then the newest.
        QTest::newRow("the list filters by another time") << "another time" << 3;
        QTest::newRow("the order is gone") << "gone" << 3;
    }
    void anOrderTheListHidesIsLookedUpOrEnds()
    {
        QFETCH(QString, list);
        QFETCH(int, lookUps);
        const bool gone = list == QLatin1String("gone");
        WithdrawWindow w;
        bool taken = false;
        w.before = [&](const FakeService::Recorded &r) -> std::optional<FakeService::Reply> {
            if (r.path == kWithdraw) {
                // The service acts, and the answer is lost on the way.
                taken = true;
                w.paid = !gone;
                return FakeService::hangUp();
            }
            if (r.path != kList || !taken)
                return std::nullopt;
            QJsonArray orders;
            if (list == QLatin1String("crowded")) {
                for (int i = 0; i < 150; ++i) {
                    QJsonObject other = w.order();
                    other.insert("id", QStringLiteral("x%1").arg(i));
                    orders.append(other);
                }
                orders.insert(120, w.order());
            } else if (list == QLatin1String("another time") && !r.json().contains("startTime")) {
                orders.append(w.order());
            }
            return FakeService::pageOf(r, orders);
        };
        QVERIFY(w.startAtTheOrder());
        const int pages = w.home.service.count(kList);
        Bars bars(w.home.app);
        QVERIFY(w.sendToWx(1));
        QVERIFY(bars.waitFor(gone ? QStringLiteral("收账结果待确认") : QStringLiteral("收账成功")));
        QVERIFY(w.home.settle());
        QCOMPARE(w.home.service.count(kList), pages + lookUps);
        if (!gone) {
            QVERIFY(showsPaid());
            QVERIFY(shows(kPendingAfter));
            QCOMPARE(w.withdrawals(), 1);
            return;
        }

        // Looked up by itself every half minute until the stated time, then no more.
        QVERIFY(rowSays(QStringLiteral("待确认")));
        const int ticks = int(WithdrawKeeper::kGiveUpAfter / WithdrawKeeper::kRecheckEvery);
        QVERIFY(w.holdOn(ticks));
        QVERIFY(rowSays(QStringLiteral("待核实")));
        const int read = w.home.service.count(kList);
        QCOMPARE(read, pages + lookUps * ticks);
        QVERIFY(w.holdOn(4));
        QCOMPARE(w.home.service.count(kList), read);

        // The dialog says what is known and how to ask the service.
        QVERIFY(w.openOrder(QStringLiteral("待核实")));
        QVERIFY(dialogSays().contains(QStringLiteral("10分钟内也没有查到")));
        QVERIFY(dialogSays().contains(QStringLiteral("联系客服")));
        QVERIFY(dialogSays().contains(QStringLiteral("o1")));
        QVERIFY(button(QStringLiteral("联系客服")));
        // Asked, it is looked up once more; nothing goes out.
        const bool refused = w.pressWxRefused(QStringLiteral("该订单的收账结果未能确认，请联系客服核实"));
        QCOMPARE(w.withdrawals(), 1);
        QVERIFY(refused);
        QVERIFY(w.home.settle());
        QCOMPARE(w.home.service.count(kList), read + lookUps);
        QVERIFY(w.escOnTop());
        // Closing says it is not known yet.
        QVERIFY(clickText(QStringLiteral("关闭")));
        QVERIFY(shows(QStringLiteral("期待下次再见~\n还有1笔收账结果待确认，下次打开青柚册时会继续确认")));
        QVERIFY(clickText(QStringLiteral("点错了")));
    }

    // A request held past the time unpaid reads agree on (two minutes) frees
    // the order; then it reaches the service, which pays it. Offered again,
    // the dialog says an earlier request's outcome was never known; sent
    // again, the service answers "0005 该订单已收账", and the row and the
    // figures say so at once.
    void anOrderOfferedAgainSaysAnEarlierRequestWasNeverTold()
    {
        WithdrawWindow w;
        QVERIFY(w.startAtTheOrder());
        QVERIFY(clickText(QStringLiteral("收账到微信")));
        QVERIFY(shows(QStringLiteral("确认收款到微信账户？")));
        QVERIFY(!shownNamed(QStringLiteral("confirmEarlier"))); // nothing earlier to say yet
        QVERIFY(clickText(QStringLiteral("确定")));
        QVERIFY(w.home.service.waitForRequests(kWithdraw, 1));
        QVERIFY(HomeFixture::quiet(1));
        Bars bars(w.home.app);
        w.home.advance(HttpClient::kTimeout);
        QVERIFY(bars.waitFor(QStringLiteral("收账结果待确认")));
        QVERIFY(rowSays(QStringLiteral("待确认")));
        // Unpaid reads two minutes apart: the order is offered again.
        QVERIFY(w.holdOn(int(WithdrawKeeper::kConfirmAfter / WithdrawKeeper::kRecheckEvery) + 1));
        QVERIFY(rowSays(QStringLiteral("收账")));

        // The held request reaches the service now.
        w.paid = true;
        QVERIFY(w.openOrder());
        const QString said = dialogSays();
        QVERIFY(said.contains(QStringLiteral("收账请求一直没有收到结果")));
        const int pages = w.home.service.count(kList);
        // The confirmation, the last thing read before it goes, says it again.
        QVERIFY(clickText(QStringLiteral("收账到微信")));
        QVERIFY(shows(QStringLiteral("确认收款到微信账户？")));
        QWidget *again = shownNamed(QStringLiteral("confirmEarlier"));
        QVERIFY(again);
        QCOMPARE(User::textOf(again), said);
        QVERIFY(clickText(QStringLiteral("确定")));
        QVERIFY(w.home.service.waitForRequests(kWithdraw, 2));
        QVERIFY(bars.waitFor(QStringLiteral("该订单已收账")));
        QVERIFY(showsPaid());
        QVERIFY(shows(kPendingAfter));
        QVERIFY(goneFromScreen(QStringLiteral("收账到微信")));
        QVERIFY(w.home.settle());
        QCOMPARE(w.home.service.count(kList), pages); // told without "刷新"
        QCOMPARE(w.withdrawals(), 2);
        w.home.service.release(kWithdraw); // the first one's answer, to nobody
    }

    // An order of the list that cannot be read is left out and said, on the
    // page and after the export, as the other lists say it.
    void anUnreadableOrderIsSaid()
    {
        WithdrawWindow w;
        w.withUnreadable = true;
        QVERIFY(w.home.start());
        QVERIFY(settleAtHome(w.home.app));
        Bars bars(w.home.app);
        QVERIFY(w.openWallet());
        QVERIFY(bars.waitFor(QStringLiteral("有 1 条记录无法读取，未显示")));
        QTemporaryDir out;
        QVERIFY(out.isValid());
        const QString sheet = saveThrough(QStringLiteral("导出"), out.path());
        QVERIFY(!sheet.isEmpty());
        QVERIFY(bars.waitFor(QStringLiteral("有 1 条记录无法读取，未导出")));
        QVERIFY(bars.sawAny({QStringLiteral("已导出")}));
        QVERIFY(waitForWorkbook(sheet));
        const std::optional<XlsxContent> read = readXlsx(sheet);
        QVERIFY(read);
        QCOMPARE(read->rows.size(), 2);
        QCOMPARE(read->rows.at(1).value(0), kTitle);
    }
};

QTEST_MAIN(TestJourneyWithdraw)
#include "tst_journey_withdraw.moc"
