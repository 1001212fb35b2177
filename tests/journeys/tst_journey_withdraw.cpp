// Withdrawing one income order through the real window while the service
// holds the reply: the photographer closes the loading ring with Esc and
// opens the order again, closes the dialog and the pane and refreshes, signs
// out and in again, or the reply never comes while the order still reads
// unpaid. Whatever is pressed meanwhile, the service receives one withdrawal
// of the order; once it has paid, the row and the figures say so without
// "刷新".

#include "page/widget/custom/info_bar.h"
#include "sample_json.h"
#include "service/http_client.h"
#include "service/withdraw_keeper.h"
#include "ui_home_fixture.h"
#include "ui_journey.h"
#include "ui_screenshot.h"
#include "ui_user.h"

#include <QAbstractButton>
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

// The signed-in window over a service with one order to collect, paid two
// days before; the service pays it out once it is told to act.
struct WithdrawWindow
{
    HomeFixture home;
    bool paid = false;
    const qint64 payTime = home.app.clock.nowMs() - 2 * 86'400'000LL;

    WithdrawWindow()
    {
        FakeService &s = home.service;
        s.on("POST", QStringLiteral("/login/code/get"), FakeService::ok());
        s.on("GET", kPre,
             FakeService::ok(QJsonObject{{"wx", QJsonObject{{"able", true}}}, {"ali", QJsonObject{{"able", true}}}}));
        s.on("POST", kWithdraw, FakeService::held(FakeService::ok(true)));
        s.setHandler([this](const FakeService::Recorded &r) -> std::optional<FakeService::Reply> {
            if (r.path == kList)
                return FakeService::ok(QJsonObject{{"total", 1}, {"list", QJsonArray{order()}}});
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
    // The row's "收账": the dialog, once the service told which ways may take it.
    bool openOrder()
    {
        if (!clickText(QStringLiteral("收账")))
            return false;
        QAbstractButton *wx = button(QStringLiteral("收账到微信"));
        return wx && spinUntil([wx] { return wx->isEnabled(); });
    }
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
            QVERIFY(w.openWallet());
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

        // The order again: pressing sends nothing, and the dialog says why.
        const QString why = meanwhile == Meanwhile::LostWhileUnpaid ? kWaiting : kBusy;
        QVERIFY(w.openOrder());
        const bool refused = w.pressWxRefused(why);
        QCOMPARE(w.withdrawals(), 1);
        QVERIFY(refused);
        QVERIFY(shows(why));
        if (meanwhile == Meanwhile::LostWhileUnpaid)
            QVERIFY(!saveScreenshot(w.window(), QStringLiteral("wallet-withdraw-pending")).isEmpty());
        QVERIFY(w.escOnTop());

        // The service pays it out. A held reply arrives with every dialog
        // closed; a lost one never does, and the order is read again once the
        // photographer, some while later, tries once more.
        w.paid = true;
        const int pages = w.home.service.count(kList);
        const bool answered = w.home.service.release(kWithdraw);
        if (meanwhile != Meanwhile::LostWhileUnpaid)
            QVERIFY(answered);
        if (meanwhile == Meanwhile::LostWhileUnpaid) {
            w.home.advance(WithdrawKeeper::kConfirmAfter);
            QVERIFY(w.openOrder());
            QVERIFY(w.pressWxRefused(QStringLiteral("该订单已收账")));
            QVERIFY(w.escOnTop());
        }
        // The row (made again as the list changes) reads "已收账" and offers nothing.
        QVERIFY(spinUntil(
            [] {
                QWidget *row = shownNamed(QStringLiteral("orderRow"));
                return row && User::find(QStringLiteral("已收账"), row, 0) &&
                       !User::find(QStringLiteral("收账"), row, 0);
            },
            kPatience));
        QVERIFY(shows(kPendingAfter));
        QVERIFY(w.home.settle());
        // Told without "刷新": only the look-up of the lost reply read the orders.
        QCOMPARE(w.home.service.count(kList), pages + (meanwhile == Meanwhile::LostWhileUnpaid ? 1 : 0));
        QCOMPARE(w.withdrawals(), 1);
    }
};

QTEST_MAIN(TestJourneyWithdraw)
#include "tst_journey_withdraw.moc"
