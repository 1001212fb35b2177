// The wallet pane on the signed-in home page: its accounts and figures, the
// order table and its paging, the withdraw dialogs with their pre-check, and
// the two ways of binding a payout account.

#include "business_samples.h"
#include "controller/controller_registry.h"
#include "controller/home_controller.h"
#include "controller/wallet/wallet_controller.h"
#include "event_log.h"
#include "global_pool_held.h"
#include "page/home_page.h"
#include "page/pane/wallet/wallet_boxes.h"
#include "page/pane/wallet/wallet_order_box.h"
#include "page/pane/wallet/wallet_pane.h"
#include "page/widget/custom/elided_label.h"
#include "page/widget/custom/info_bar.h"
#include "page/widget/custom/network_image.h"
#include "page/widget/custom/progress_ring.h"
#include "page/widget/wallet/bind_account_dialog.h"
#include "page/widget/wallet/bind_alipay_account_dialog.h"
#include "page/widget/wallet/wallet_widgets.h"
#include "page/widget/wallet/withdraw_dialog.h"
#include "pool_threads.h"
#include "sample_json.h"
#include "service/http_client.h"
#include "service/withdraw_keeper.h"
#include "ui_home_fixture.h"
#include "ui_screenshot.h"
#include "ui_user.h"

#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using Samples::projectOrder;
using Samples::with;

namespace {

const QString kList = QStringLiteral("/project/order/list");
// This path begins with the text of kWithdraw. The tests expect a count of 0 for kWithdraw after a
// pre-check has been asked for, so requests have to be matched on the whole path and not on a
// prefix.
const QString kPre = QStringLiteral("/project/order/withdraw/pre");
const QString kWithdraw = QStringLiteral("/project/order/withdraw");

// A null account means that way is not bound; Alipay is unbound unless a test passes it.
QJsonObject wallet(const QJsonValue &account, const QJsonValue &name, const QJsonValue &aliAccount = QJsonValue::Null,
                   const QJsonValue &aliName = QJsonValue::Null)
{
    // Amounts are in hundredths of a yuan and agree with each other: 800000 withdrawn plus 488800
    // left is the income of 1288800, which the pane shows as 12888.
    return {{"photogId", 10086},           {"account", account},    {"name", name},
            {"accountAlipay", aliAccount}, {"nameAlipay", aliName}, {"income", 1288800},
            {"withdraw", 800000},          {"balance", 488800},     {"balanceFroze", 0}};
}

// `total` counts pages, not orders: a total of 2 is shown as "共 2 页", and four orders can come
// with a total of 1.
FakeService::Reply page(qint64 total, const QJsonArray &orders)
{
    return FakeService::ok(QJsonObject{{"total", total}, {"list", orders}});
}

// An undefined argument leaves its key out altogether, which lets a test send a pre-check with no
// entry for one way. That is a different case from an entry that says the way is not able.
QJsonObject pre(const QJsonValue &wx, const QJsonValue &ali)
{
    QJsonObject o;
    if (!wx.isUndefined())
        o.insert("wx", wx);
    if (!ali.isUndefined())
        o.insert("ali", ali);
    return o;
}

// The bytes have to be a real picture, since the binding dialog has a code to show only once the
// data address has been decoded. What the picture shows does not matter.
QString pngDataUrl()
{
    QImage image(60, 60, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The encoder writes through the buffer into `bytes`, so the buffer has to be open for writing
    // before save() and the bytes are read after it.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

void click(QAbstractButton *b)
{
    // On a null button this leaves the helper and not the test, so a caller that relies on the
    // click should check what the click was to bring about.
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
}

// The replies for the photographer and the orders are set on construction, and the pane is reached
// through open(). Tests may replace or add replies at any time after that, also while requests are
// out.
struct WalletFixture
{
    HomeFixture f;

    // By default WeChat is bound, Alipay is not, and there is one page with one unpaid order,
    // "o1". That order is the one withdrawFirst() opens.
    explicit WalletFixture(const QJsonObject &walletJson = wallet("wx_qingyou", "小青"),
                           const FakeService::Reply &firstPage = page(1, QJsonArray{projectOrder("o1")}))
    {
        QJsonObject p = f.photog();
        p.insert("wallet", walletJson);
        // The rate is in tenths of a percent: 6 is shown as "0.6%" in the figures and in the
        // withdraw dialog.
        p.insert("feeRate", 6);
        f.service.on("GET", "/photog/info", FakeService::ok(p));
        f.service.on("POST", kList, firstPage);
    }
    bool open()
    {
        if (!f.start())
            return false;
        f.home()->changeIndex(HomePage::kWallet);
        // The pane must exist before its controller can be asked, and the first page of orders
        // must be in before a test counts requests or looks at rows.
        return spinUntil([this] { return pane() && !pane()->controller()->isLoading(); });
    }
    [[nodiscard]] WalletPane *pane() const { return qobject_cast<WalletPane *>(f.page()->currentPane()); }
    // Valid only while the wallet pane is current, because pane() is null otherwise and is not
    // checked here.
    [[nodiscard]] WalletController *controller() const { return pane()->controller(); }
    template <class T> [[nodiscard]] T *top() const
    {
        Route *r = f.nav().top();
        // Besides the type, the route has to be a dialog. A dialog covered by another one gives
        // null, so a test can tell that a confirmation has closed by getting the withdraw dialog
        // here again.
        return r && r->kind() == Route::Kind::Dialog && r->widget() ? r->widget()->findChild<T *>() : nullptr;
    }
    [[nodiscard]] QStringList barTitles() const
    {
        // Titles are kept with repeats. A test that expects the same message a second time has to
        // compare counts, since contains() would be satisfied by the first bar.
        QStringList out;
        for (InfoBar *bar : f.bars())
            out << bar->title();
        return out;
    }
    // Esc on what is on top (the loading ring, a dialog).
    void pressEscape() const
    {
        // The key goes to whatever route is on top, so a test first waits until the thing it means
        // to close is there.
        if (Route *r = f.nav().top(); r && r->widget())
            QTest::keyClick(r->widget(), Qt::Key_Escape);
    }
    [[nodiscard]] bool loadingOnTop() const
    {
        Route *r = f.nav().top();
        return r && r->widget() && r->widget()->findChild<QWidget *>("loadingDialog");
    }
    // The close button of the dialog on top.
    [[nodiscard]] QAbstractButton *closeButton() const
    {
        Route *r = f.nav().top();
        return r && r->widget() ? r->widget()->findChild<QAbstractButton *>("closeButton") : nullptr;
    }
    // Picks the WeChat way of `d` and confirms it.
    static void withdrawToWx(WalletFixture &w, WithdrawDialog *d)
    {
        // Item 1 is the WeChat way and item 2 the Alipay way. The same 1 goes out as payWay in the
        // request.
        click(d->item(1));
        // The confirmation is looked for without a wait, so it has to open within the click
        // itself.
        auto *confirm = w.top<WithdrawConfirmDialog>();
        QVERIFY(confirm);
        click(confirm->findChild<QPushButton *>("okButton"));
    }
    // Opens the withdraw dialog of the first order and waits for its pre-check
    // (`withData` false: for its request, answered without data).
    WithdrawDialog *withdrawFirst(bool withData = true)
    {
        // "收账", or what the row says while a withdrawal of it is out or not told.
        QWidget *row = pane()->orderBox()->rows().value(0);
        auto *button = row ? row->findChild<QAbstractButton *>("withdrawButton") : nullptr;
        // While a withdrawal is out or its result is unknown, the row may carry another button in
        // place of the usual one. Accepting either lets a test reopen the dialog in that state.
        if (!button && row)
            button = row->findChild<QAbstractButton *>("withdrawPending");
        if (!button)
            return nullptr;
        // The dialog may be opened several times in one test, so the wait below is for one request
        // more than were counted before this click.
        const int asked = f.service.count(kPre);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        WithdrawDialog *d = top<WithdrawDialog>();
        if (!d)
            return nullptr;
        // With data the pre-check itself shows when the dialog is ready. Without data there is no
        // value to wait for, so the request and then a settled program have to do. The result of
        // the wait is dropped, which is why callers test preCheck() themselves.
        if (withData)
            spinUntil([d] { return d->preCheck().has_value(); });
        else if (f.service.waitForRequests(kPre, asked + 1))
            f.settle();
        return d;
    }
};

} // namespace

class TestWalletPane : public QObject
{
    Q_OBJECT
private slots:
    // `texts` joins the two labels with "|" so that one column covers both. `next` says whether
    // the button is enabled, `nextAsks` whether pressing it sends a request; the last row shows
    // that the two can differ.
    void pagerShowsTheControllersState_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("shown");
        QTest::addColumn<qint64>("requested");
        QTest::addColumn<QString>("texts");
        QTest::addColumn<bool>("prev");
        QTest::addColumn<bool>("next");
        QTest::addColumn<bool>("nextAsks");
        QTest::newRow("total 0") << qint64(0) << 0 << qint64(1) << "共 0 页|当前第 0 页" << false << false << false;
        // An empty page counts as page 0 although page 1 was asked for. So there is no way back,
        // but with 2 pages in all the next button leads on and asks.
        QTest::newRow("total 2, an empty page")
            << qint64(2) << 0 << qint64(1) << "共 2 页|当前第 0 页" << false << true << true;
        QTest::newRow("a page beyond the count")
            << qint64(2) << 1 << qint64(3) << "共 2 页|当前第 3 页" << true << true << false;
    }
    void pagerShowsTheControllersState()
    {
        QFETCH(qint64, total);
        QFETCH(int, shown);
        QFETCH(qint64, requested);
        QFETCH(QString, texts);
        QFETCH(bool, prev);
        QFETCH(bool, next);
        QFETCH(bool, nextAsks);
        QJsonArray orders;
        for (int i = 0; i < shown; ++i)
            orders.append(projectOrder(QString::number(i)));
        WalletFixture w(wallet("wx_qingyou", "小青"), page(total, orders));
        QVERIFY(w.open());
        // The page is loaded through the controller, since the buttons alone would not reach page
        // 3 of 2. The service gives the same reply whatever page is asked for.
        await(w.controller()->loadOrderList(requested));
        WalletOrderBox *box = w.pane()->orderBox();
        QCOMPARE(box->totalText()->text() + "|" + box->pageText()->text(), texts);
        QCOMPARE(box->emptyText()->isVisible(), shown == 0);
        QCOMPARE(box->rows().size(), shown);
        QCOMPARE(box->prevButton()->isEnabled(), prev);
        QCOMPARE(box->nextButton()->isEnabled(), next);
        // Counted after both loads, so that the comparison at the end sees nothing but the press
        // on the next button.
        const int before = w.f.service.count(kList);
        if (next)
            click(box->nextButton());
        // The rows that expect no request need this wait as much as the others, for a request sent
        // in error would otherwise be counted too early to be seen.
        QVERIFY(w.f.settle());
        QCOMPARE(w.f.service.count(kList), before + (nextAsks ? 1 : 0));
    }

    void rowsAccountsAndFigures()
    {
        // Four orders, each with one thing to show: a plain one, one already withdrawn with a type
        // that has no text, one whose project is removed, and one with a title of 80 characters.
        const QJsonArray orders{
            projectOrder("open"),
            with(with(projectOrder("done"), "statusWithdraw", 1), "type", "4"),
            with(projectOrder("gone"), "project", with(Samples::projectSimple(), "statusRemoved", 2)),
            with(projectOrder("long"), "project", with(Samples::projectSimple(), "title", QString(80, u'长'))),
        };
        WalletFixture w(wallet("wx_qingyou", "A"), page(1, orders));
        QVERIFY(w.open());
        const QList<QWidget *> rows = w.pane()->orderBox()->rows();
        QCOMPARE(rows.size(), 4);
        QVERIFY(rows.at(0)->findChild<QAbstractButton *>("withdrawButton"));
        QVERIFY(rows.at(0)->findChild<NetworkImage *>("orderCover"));
        QCOMPARE(rows.at(0)->findChild<QLabel *>("orderAmount")->text(), QStringLiteral("￥123.45"));
        QCOMPARE(rows.at(0)->findChild<QLabel *>("orderType")->text(), QStringLiteral("底片下载收入"));
        QVERIFY(!rows.at(1)->findChild<QAbstractButton *>("withdrawButton"));
        // An order that has been withdrawn carries a label where the button would be, so it cannot
        // be sent from the row again.
        QVERIFY(rows.at(1)->findChild<QLabel *>("withdrawn"));
        // A type without a known text leaves the cell blank.
        QCOMPARE(rows.at(1)->findChild<QLabel *>("orderType")->text(), QString());
        QVERIFY(!rows.at(2)->findChild<NetworkImage *>("orderCover")); // removed for good: no cover
        // The removed project loses its cover, but its title is still shown so that the order can
        // be recognised.
        QCOMPARE(rows.at(2)->findChild<ElidedLabel *>("orderTitle")->fullText(), QStringLiteral("王先生婚礼"));
        // A title too long for its column is cut there, whole in its tooltip,
        // and the cells after it stay under their headings.
        auto *cut = rows.at(3)->findChild<ElidedLabel *>("orderTitle");
        QVERIFY(cut->isElided());
        QCOMPARE(cut->toolTip(), QString(80, u'长'));
        // Measures where the type cell starts within its own row. If the long title pushed its
        // column wider, row 3 would give a larger x than the plain row 0.
        const auto typeAt = [&](int row) {
            return rows.at(row)->findChild<QLabel *>("orderType")->mapTo(rows.at(row), QPoint()).x();
        };
        QCOMPARE(typeAt(3), typeAt(0));

        WalletAccountBox *accounts = w.pane()->accountBox();
        QCOMPARE(accounts->wxItem()->itemText(), QStringLiteral("微信账户"));
        // The mask is the first character, a star and the last character. For the one-character
        // name "A" both ends are the same letter, which gives "A*A".
        QCOMPARE(accounts->wxItem()->tagText(), QStringLiteral("A*A"));
        QCOMPARE(accounts->aliItem()->itemText(), QStringLiteral("点击绑定支付宝账户"));
        QCOMPARE(accounts->aliItem()->tagText(), QString());
        // The order is income, withdrawn, balance, rate. Whole yuan are shown without decimals:
        // 488800 becomes "4888".
        QCOMPARE(w.pane()->incomeBox()->values(), (QStringList{"12888", "8000", "4888", "0.6%"}));
    }

    void withdrawAfterConfirmingTheMaskedAccount()
    {
        WalletFixture w;
        w.f.service.on("GET", kPre, FakeService::ok(pre(QJsonObject{{"able", true}}, QJsonObject{{"able", true}})));
        w.f.service.on("POST", kWithdraw, FakeService::ok(true));
        QVERIFY(w.open());
        WithdrawDialog *d = w.withdrawFirst();
        QVERIFY(d && d->preCheck());
        // The pre-check belongs to one order, so the request has to name the order of the row that
        // was clicked.
        QCOMPARE(w.f.service.requests(kPre).constFirst().queryValue("orderId"), QStringLiteral("o1"));
        QCOMPARE(d->findChild<QLabel *>("withdrawAmount")->text(), QStringLiteral("123.45"));
        QCOMPARE(d->findChild<QLabel *>("withdrawFee")->text(), QStringLiteral("手续费0.6%"));

        // "取消" sends nothing and leaves the dialog open.
        click(d->item(1));
        auto *confirm = w.top<WithdrawConfirmDialog>();
        QVERIFY(confirm);
        const QString shown = confirm->findChild<QLabel *>("confirmAccount")->text();
        // The account keeps its first three and last four characters with four stars between them:
        // "wx_qingyou" becomes "wx_****gyou". The stars do not give the length away, since just
        // three characters are hidden here.
        QCOMPARE(shown, QStringLiteral("小*青（wx_****gyou）"));
        click(confirm->findChild<QPushButton *>("cancelButton"));
        // Comparing with `d` shows that the confirmation is gone and that the same dialog is back,
        // not a newly opened one.
        QVERIFY(spinUntil([&] { return w.top<WithdrawDialog>() == d; }));
        QVERIFY(w.f.settle());
        QCOMPARE(w.f.service.count(kWithdraw), 0);

        // Taken before the withdrawal, so that the last check can show the row changed without the
        // list being read again.
        const int pages = w.f.service.count(kList);
        click(d->item(1));
        // The dialog closes after success and may be deleted, so it is followed through a QPointer
        // from here on.
        QPointer<WithdrawDialog> open(d);
        click(w.top<WithdrawConfirmDialog>()->findChild<QPushButton *>("okButton"));
        QVERIFY(w.f.service.waitForRequests(kWithdraw, 1));
        QVERIFY(spinUntil([&] { return !open || !Controller::isShown(open); }));
        QCOMPARE(w.f.service.requests(kWithdraw).constFirst().json(), (QJsonObject{{"orderId", "o1"}, {"payWay", 1}}));
        QVERIFY(w.barTitles().contains(QStringLiteral("收账成功")));
        // The row says so at once, without a reload of the page.
        QVERIFY(w.pane()->orderBox()->rows().value(0)->findChild<QLabel *>("withdrawn"));
        QCOMPARE(w.f.service.count(kList), pages);
    }

    // The ring of a withdrawal in flight closed by Esc, the dialog closed and
    // opened again from its row: however often the photographer presses, the
    // order goes out once, and once taken it is not sent again. Its end, with
    // every dialog closed, shows in the row and the figures without "刷新".
    void anOrderGoesOutOnceWhateverIsClosed()
    {
        WalletFixture w;
        w.f.service.on("GET", kPre, FakeService::ok(pre(QJsonObject{{"able", true}}, QJsonObject{{"able", true}})));
        // The held reply keeps the withdrawal in flight until the test releases it, which leaves
        // time to close and reopen things in between.
        w.f.service.on("POST", kWithdraw, FakeService::held(FakeService::ok(true)));
        QVERIFY(w.open());
        WithdrawDialog *d = w.withdrawFirst();
        QVERIFY(d && d->preCheck());
        WalletFixture::withdrawToWx(w, d);
        QVERIFY(w.f.service.waitForRequests(kWithdraw, 1));
        // Esc has to meet the ring and not the dialog below it, so the ring must be on top before
        // the key is sent.
        QVERIFY(spinUntil([&] { return w.loadingOnTop(); }));
        w.pressEscape();
        QVERIFY(spinUntil([&] { return w.top<WithdrawDialog>() == d; }));

        // This press happens while the first request is still out. It has to end in a message and
        // must not get as far as the confirmation, which is the step that sends.
        click(d->item(1));
        QVERIFY(spinUntil([&] { return w.barTitles().contains(QStringLiteral("该订单正在收账，请稍候")); }));
        QVERIFY(!w.top<WithdrawConfirmDialog>());
        click(w.closeButton());
        QVERIFY(spinUntil([&] { return !w.top<WithdrawDialog>(); }));
        // Reopening makes a new dialog and a new pre-check that allows both ways. The refusal must
        // therefore come from what the program remembers of the order, not from the dialog or the
        // pre-check.
        WithdrawDialog *again = w.withdrawFirst();
        QVERIFY(again && again->preCheck());
        QCOMPARE(User::textOf(again->findChild<QLabel *>("withdrawState")), QStringLiteral("该订单正在收账，请稍候"));
        click(again->item(1));
        QVERIFY(!w.top<WithdrawConfirmDialog>());
        click(w.closeButton());
        QVERIFY(spinUntil([&] { return !w.top<WithdrawDialog>(); }));
        // Two extra presses have been made by now; settling gives a second withdrawal time to show
        // up in the count.
        QVERIFY(w.f.settle());
        QCOMPARE(w.f.service.count(kWithdraw), 1);

        // The reply, with no dialog open: the row and the figures say so.
        QJsonObject p = w.f.photog();
        // The figures move by the order's 123.45: 800000 + 12345 = 812345 withdrawn and 488800 -
        // 12345 = 476455 left. The new reply is registered before the release because the end of
        // the withdrawal makes the program read them again.
        p.insert("wallet", with(with(wallet("wx_qingyou", "小青"), "withdraw", 812345), "balance", 476455));
        p.insert("feeRate", 6);
        w.f.service.on("GET", "/photog/info", FakeService::ok(p));
        const int pages = w.f.service.count(kList);
        QVERIFY(w.f.service.release(kWithdraw));
        QVERIFY(spinUntil(
            [&] { return w.pane()->orderBox()->rows().value(0)->findChild<QLabel *>("withdrawn") != nullptr; }));
        // Index 2 is the balance. The figures come from a request of their own, so they may land
        // later than the change in the row and need their own wait.
        QVERIFY(spinUntil([&] { return w.pane()->incomeBox()->values().value(2) == QStringLiteral("4764.55"); }));
        QCOMPARE(w.pane()->incomeBox()->values().value(1), QStringLiteral("8123.45"));
        QVERIFY(w.f.settle());
        QCOMPARE(w.f.service.count(kList), pages);
        QCOMPARE(w.f.service.count(kWithdraw), 1);
    }

    // A withdrawal whose reply is lost may have been paid: the order is read
    // again and the photographer told what that shows, never "收账失败" for
    // money that may move. An order read unpaid then, or not found, waits
    // until a read made well after the first unpaid one agrees. A refusal is
    // not read again (withdrawIsDoneOnlyOnCodeAndTrue).
    void aLostReplyIsToldByWhatTheOrdersShow_data()
    {
        // The four rows cross the way the reply is lost with what the look-up says. A paid order
        // is told as success however the reply was lost; an unpaid one or a failed look-up is told
        // as not yet known.
        QTest::addColumn<bool>("silence"); // no reply at all, else the connection drops
        QTest::addColumn<int>("listed");   // the order's statusWithdraw as read again; -1: the look-up fails
        QTest::addColumn<QString>("told");
        QTest::newRow("no reply, paid") << true << 1 << "收账成功";
        QTest::newRow("dropped, paid") << false << 1 << "收账成功";
        QTest::newRow("dropped, not paid") << false << 0 << "收账结果待确认";
        QTest::newRow("no reply, the look-up cannot tell") << true << -1 << "收账结果待确认";
    }
    void aLostReplyIsToldByWhatTheOrdersShow()
    {
        QFETCH(bool, silence);
        QFETCH(int, listed);
        QFETCH(QString, told);
        WalletFixture w;
        w.f.service.on("GET", kPre, FakeService::ok(pre(QJsonObject{{"able", true}}, QJsonObject{{"able", true}})));
        // The loss happens once. The lasting reply below is for the second withdrawal at the end
        // of the test, after the order has been freed.
        w.f.service.once("POST", kWithdraw, silence ? FakeService::silence() : FakeService::hangUp());
        w.f.service.on("POST", kWithdraw, FakeService::ok(true));
        // The order looked up near its payment time.
        w.f.service.setHandler([listed](const FakeService::Recorded &r) -> std::optional<FakeService::Reply> {
            // A look-up and an ordinary page go to the same path and differ by the "startTime" in
            // the body. Returning nullopt leaves the ordinary pages, and requests to other paths,
            // to the registered replies.
            if (r.path != kList || !r.json().contains("startTime"))
                return std::nullopt;
            if (listed < 0)
                return FakeService::status(500);
            // Another order comes first in the list, so the program has to find its order by id
            // and cannot just take the first entry.
            return page(1, QJsonArray{projectOrder("other"), with(projectOrder("o1"), "statusWithdraw", listed)});
        });
        QVERIFY(w.open());
        // The baseline for the check that the figures are read again after a payment and left
        // alone otherwise.
        const int photogReads = w.f.service.count("/photog/info");
        WithdrawDialog *d = w.withdrawFirst();
        QVERIFY(d && d->preCheck());
        QPointer<WithdrawDialog> open(d);
        WalletFixture::withdrawToWx(w, d);
        QVERIFY(w.f.service.waitForRequests(kWithdraw, 1));
        // A dropped connection is noticed at once, while silence needs the clock to pass the
        // request's time limit. The clock is moved when the withdrawal alone is waiting, so no
        // other request runs out with it.
        if (silence) {
            QVERIFY(HomeFixture::quiet(1)); // only the withdrawal is still out
            w.f.advance(HttpClient::kTimeout);
        }
        QVERIFY(spinUntil([&] { return w.barTitles().contains(told); }));
        QVERIFY(w.f.settle());
        const QJsonObject lookup = w.f.service.requests(kList).constLast().json();
        // The window starts one margin before the order's payment time and ends one margin after
        // the later of that time and the program's now. Taking the later one keeps the window in
        // order even if the clock is behind the payment time.
        QCOMPARE(lookup.value("startTime").toInteger(), 1702450000000 - WithdrawKeeper::kLookupMarginMs);
        QCOMPARE(lookup.value("endTime").toInteger(),
                 std::max<qint64>(1702450000000, w.f.app.clock.nowMs()) + WithdrawKeeper::kLookupMarginMs);
        // A filter on the status would hide the order in one of its two states, and then an order
        // not found could not be told from one in the other state.
        QVERIFY(!lookup.contains("statusWithdraw"));
        QVERIFY(!open || !Controller::isShown(open));
        QVERIFY(!w.barTitles().contains(QStringLiteral("收账失败")));
        // The figures are read again when the order was paid, and only then.
        if (listed == 1)
            QVERIFY(w.f.service.waitForRequests("/photog/info", photogReads + 1));
        QVERIFY(w.f.settle());
        QCOMPARE(w.f.service.count("/photog/info") - photogReads, listed == 1 ? 1 : 0);
        QCOMPARE(w.pane()->orderBox()->rows().value(0)->findChild<QLabel *>("withdrawn") != nullptr, listed == 1);
        // The paid rows are settled here. What follows concerns only the two rows whose result is
        // still unknown.
        if (listed == 1)
            return;
        QVERIFY(w.f.bars().constLast()->content().contains(QStringLiteral("网络不佳")));
        QVERIFY(!saveScreenshot(w.f.app.window.get(), QStringLiteral("wallet-withdraw-unsettled")).isEmpty());

        // Not known: reopened, the dialog says so, and nothing goes out.
        const QString waiting = QStringLiteral("该订单的收账结果待确认，请稍后再试");
        // A failed QVERIFY in this lambda returns from the lambda and not from the test, so each
        // call is followed by a check of currentTestFailed().
        const auto pressWx = [&] {
            WithdrawDialog *again = w.withdrawFirst();
            QVERIFY(again && again->preCheck());
            QCOMPARE(User::textOf(again->findChild<QLabel *>("withdrawState")), waiting);
            // Counts the bars instead of looking for one, because the message of an earlier press
            // may still be showing on the second call.
            const qsizetype told = w.barTitles().count(waiting);
            click(again->item(1));
            QVERIFY(spinUntil([&] { return w.barTitles().count(waiting) > told; }));
            QVERIFY(!w.top<WithdrawConfirmDialog>());
            click(w.closeButton());
            QVERIFY(spinUntil([&] { return !w.top<WithdrawDialog>(); }));
        };
        pressWx();
        QVERIFY(!QTest::currentTestFailed());
        // "刷新" at once: an unpaid page so soon after does not agree yet (or,
        // when the look-up told nothing, is the first unpaid read).
        const auto refresh = [&] {
            // The page read here has no "startTime", so it comes from the fixture's registered
            // reply, in which "o1" is unpaid.
            const int pages = w.f.service.count(kList);
            QVERIFY(User::click(QStringLiteral("刷新"), w.pane()));
            QVERIFY(w.f.service.waitForRequests(kList, pages + 1));
            QVERIFY(w.f.settle());
        };
        refresh();
        pressWx();
        QVERIFY(!QTest::currentTestFailed());
        // Two more presses and a reload have not led to a second withdrawal: with the result
        // unknown, sending again could pay twice.
        QCOMPARE(w.f.service.count(kWithdraw), 1);

        // Well after the first unpaid read, a page that still shows it unpaid
        // frees it (the order is read again by itself meanwhile).
        for (auto waited = std::chrono::milliseconds(0); waited < WithdrawKeeper::kConfirmAfter;
             waited += WithdrawKeeper::kRecheckEvery) {
            // Going in steps lets the program's own re-reads come due and be answered one after
            // the other. By the end at least kConfirmAfter has passed since the first refresh,
            // which for the failing look-up was the first unpaid read.
            w.f.advance(WithdrawKeeper::kRecheckEvery);
            QVERIFY(w.f.settle());
        }
        // This is the read that agrees with the earlier unpaid one after a long enough wait, so
        // the order may be withdrawn again.
        refresh();
        WithdrawDialog *again = w.withdrawFirst();
        QVERIFY(again && again->preCheck());
        // Free again, and the dialog says the earlier request was never told.
        QVERIFY(User::textOf(again->findChild<QLabel *>("withdrawState")).contains(QStringLiteral("一直没有收到结果")));
        WalletFixture::withdrawToWx(w, again);
        // The second request is a real one and gets the lasting reply, which shows that the order
        // was freed for sending and not just relabelled.
        QVERIFY(w.f.service.waitForRequests(kWithdraw, 2));
        QVERIFY(spinUntil([&] { return w.barTitles().contains(QStringLiteral("收账成功")); }));
    }

    void payWaysFollowThePreCheck_data()
    {
        QTest::addColumn<QJsonValue>("data");
        QTest::addColumn<bool>("wxAble");
        QTest::addColumn<QString>("wxTip");
        QTest::addColumn<bool>("aliAble");
        QTest::addColumn<QString>("aliTip");
        // The text used when a way is closed and the service gave no usable reason. An empty
        // reason, a missing entry and missing data all lead to it.
        const QString none = QStringLiteral("该收账方式当前不可用");
        QTest::newRow("WeChat refused with its reason")
            << QJsonValue(pre(QJsonObject{{"able", false}, {"msg", "客户付款满24小时后才可收账"}},
                              QJsonObject{{"able", true}}))
            << false << "客户付款满24小时后才可收账" << true << "";
        QTest::newRow("an empty reason") << QJsonValue(pre(QJsonObject{{"able", false}, {"msg", ""}},
                                                           QJsonObject{{"able", true}}))
                                         << false << none << true << "";
        QTest::newRow("no Alipay entry") << QJsonValue(pre(QJsonObject{{"able", true}}, QJsonValue::Undefined)) << true
                                         << "" << false << none;
        // A missing "able" counts as not able, so the way stays closed, while a reason that came
        // with it is still shown.
        QTest::newRow("no \"able\"") << QJsonValue(pre(QJsonObject{{"msg", "x"}}, QJsonObject{{"able", true}})) << false
                                     << "x" << true << "";
        QTest::newRow("no data") << QJsonValue(QJsonValue::Undefined) << false << none << false << none;
    }
    void payWaysFollowThePreCheck()
    {
        QFETCH(QJsonValue, data);
        QFETCH(bool, wxAble);
        QFETCH(QString, wxTip);
        QFETCH(bool, aliAble);
        QFETCH(QString, aliTip);
        // Both accounts are bound, so a closed way in this test can come only from the pre-check.
        WalletFixture w(wallet("wx_qingyou", "小青", "13800001111", "张小三"));
        w.f.service.on("GET", kPre, FakeService::ok(data));
        QVERIFY(w.open());
        // The row without data passes false here, since waiting for a pre-check value would run
        // until the wait gave up.
        WithdrawDialog *d = w.withdrawFirst(data.isObject());
        QVERIFY(d);
        QCOMPARE(w.f.service.count(kPre), 1);
        QCOMPARE(d->item(1)->isEnabled(), wxAble);
        QCOMPARE(d->item(1)->toolTip(), wxTip);
        QCOMPARE(d->item(2)->isEnabled(), aliAble);
        QCOMPARE(d->item(2)->toolTip(), aliTip);
        QCOMPARE(d->item(2)->tagText(), QStringLiteral("张*三"));
    }

    void anAllowedWayWithoutAnAccountIsRefusedHere()
    {
        // Neither account is bound although the service allows both ways, so the refusal has to
        // come from the program itself.
        WalletFixture w(wallet(QJsonValue::Null, QJsonValue::Null));
        w.f.service.on("GET", kPre, FakeService::ok(pre(QJsonObject{{"able", true}}, QJsonObject{{"able", true}})));
        QVERIFY(w.open());
        WithdrawDialog *d = w.withdrawFirst();
        QVERIFY(d && d->item(2)->isEnabled());
        // The depth of the route stack shows that no further dialog was opened. The message has to
        // appear over the withdraw dialog as it stands.
        const int depth = w.f.nav().depth();
        click(d->item(2));
        QVERIFY(spinUntil([&] { return w.barTitles().contains(QStringLiteral("你还没有绑定支付宝收款账户")); }));
        QCOMPARE(w.f.nav().depth(), depth);
        QCOMPARE(w.f.service.count(kWithdraw), 0);
    }

    void alipayForm_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("problem"); // title + content; empty: accepted
        // Each row is accepted or fails in one field. Spaces around the account are refused and
        // not cut off, a mobile number needs exactly eleven digits with a valid start, and the
        // name needs at least two characters that are not Latin letters.
        QTest::newRow("a mobile number") << "13812345678"
                                         << "张三"
                                         << "";
        QTest::newRow("an e-mail") << "pay.me@example.com"
                                   << "欧阳小明"
                                   << "";
        QTest::newRow("no account") << ""
                                    << "张三"
                                    << "请填写支付宝账号";
        QTest::newRow("starts with 12") << "12812345678"
                                        << "张三"
                                        << "账号格式错误：通常是手机号或邮箱";
        QTest::newRow("twelve digits") << "138123456789"
                                       << "张三"
                                       << "账号格式错误：通常是手机号或邮箱";
        QTest::newRow("a leading space") << " 13812345678"
                                         << "张三"
                                         << "账号格式错误：通常是手机号或邮箱";
        QTest::newRow("a trailing space") << "pay.me@example.com "
                                          << "张三"
                                          << "账号格式错误：通常是手机号或邮箱";
        QTest::newRow("no name") << "13812345678"
                                 << ""
                                 << "请填写支付宝姓名";
        QTest::newRow("one character") << "13812345678"
                                       << "张"
                                       << "请填写有效的真实姓名";
        QTest::newRow("Latin letters") << "13812345678"
                                       << "Zhang San"
                                       << "请填写有效的真实姓名";
    }
    void alipayForm()
    {
        QFETCH(QString, account);
        QFETCH(QString, name);
        QFETCH(QString, problem);
        // The check is a static function on plain strings, so it runs without a fixture or a
        // window. No value means accepted; the title and content are joined because some messages
        // use both.
        const auto got = BindAlipayAccountDialog::check(account, name);
        QCOMPARE(got ? got->title + got->content : QString(), problem);
    }

    void alipayRebindingShowsOnlyMaskedAccounts()
    {
        WalletFixture w(wallet("wx_qingyou", "小青", "13800001111", "张小三"));
        w.f.service.on("POST", "/photog/account/bind/alipay", FakeService::ok(true));
        QVERIFY(w.open());
        // Closed without submitting: nothing is sent.
        click(w.pane()->accountBox()->aliItem());
        auto *form = w.top<BindAlipayAccountDialog>();
        QVERIFY(form);
        // The fields start empty and are not filled with the bound account, which appears in the
        // hints alone, and masked there.
        QVERIFY(form->accountBox()->text().isEmpty() && form->nameBox()->text().isEmpty());
        QStringList hints;
        for (QLabel *hint : form->findChildren<QLabel *>("currentHint"))
            hints << hint->text();
        QCOMPARE(hints, (QStringList{"当前：138****1111", "当前：张*三"}));
        click(form->findChild<QPushButton *>("cancelButton"));
        QVERIFY(spinUntil([&] { return !w.top<BindAlipayAccountDialog>(); }));

        // The first form has been closed, so the pointer is fetched anew from the dialog that this
        // click opens.
        click(w.pane()->accountBox()->aliItem());
        form = w.top<BindAlipayAccountDialog>();
        form->accountBox()->setText("13900002222");
        form->nameBox()->setText("李小四");
        click(form->findChild<QPushButton *>("okButton"));
        // The question names the old and the new account, masked only.
        QVERIFY(spinUntil(
            [&] { return w.f.nav().top() && w.f.nav().top()->widget()->findChild<QWidget *>("confirmDialog"); }));
        QWidget *question = w.f.nav().top()->widget()->findChild<QWidget *>("confirmDialog");
        // The text of all labels in the question is put together, so the check for unmasked values
        // covers the whole dialog and not one chosen label.
        QString said;
        for (QLabel *l : question->findChildren<QLabel *>())
            said += l->text();
        QVERIFY(said.contains("张*三（138****1111）"));
        QVERIFY(said.contains("李*四（139****2222）"));
        QVERIFY(!said.contains("13800001111") && !said.contains("张小三") && !said.contains("13900002222"));
        // Pressing OK in the form must not send the account when one is already bound; the request
        // waits for the answer to the question.
        QCOMPARE(w.f.service.count("/photog/account/bind/alipay"), 0);
        // The log is created before the confirmation so that it is listening when the update is
        // announced. One announcement is expected for one binding.
        EventLog updated(Events::photogUpdated);
        click(question->findChild<QPushButton *>("confirmButton"));
        QVERIFY(w.f.service.waitForRequests("/photog/account/bind/alipay", 1));
        // Masking is for the screen alone: the request has to carry the full account and name as
        // typed.
        QCOMPARE(w.f.service.requests("/photog/account/bind/alipay").constFirst().json(),
                 (QJsonObject{{"account", "13900002222"}, {"name", "李小四"}}));
        QVERIFY(spinUntil([&] { return w.barTitles().contains(QStringLiteral("绑定成功")); }));
        QCOMPARE(updated.args.size(), 1);
    }

    void aBindingThatEndsAfterLeavingThePaneSaysNothing()
    {
        const QString bind = QStringLiteral("/photog/account/bind/alipay");
        WalletFixture w;
        // With no Alipay account bound there is no question about replacing one, so OK sends at
        // once, and the held reply keeps the request open while the pane is left.
        w.f.service.on("POST", bind, FakeService::held(FakeService::ok(true)));
        QVERIFY(w.open());
        click(w.pane()->accountBox()->aliItem());
        auto *form = w.top<BindAlipayAccountDialog>();
        QVERIFY(form);
        form->accountBox()->setText("pay.me@example.com");
        form->nameBox()->setText("李小四");
        click(form->findChild<QPushButton *>("okButton"));
        QVERIFY(w.f.service.waitForRequests(bind, 1));
        EventLog updated(Events::photogUpdated);
        // The pane goes away with the request still out. The reply released next must raise
        // neither the message nor the event, so the log has to be in place before this.
        w.f.home()->changeIndex(HomePage::kRecycle);
        QVERIFY(w.f.service.release(bind));
        // Both checks below are for things that must not happen, so the reply has to be fully
        // handled before they are made.
        QVERIFY(w.f.settle());
        QCOMPARE(updated.args.size(), 0);
        QVERIFY(!w.barTitles().contains(QStringLiteral("绑定成功")));
    }

    // A binding notice (4, 4) closes the dialog and says so once the
    // photographer, read again, has a WeChat account: a first one, another,
    // or the same one bound again, which is told as such. It is read a few
    // times over about half a minute; if none shows, the dialog says the
    // binding is being confirmed.
    void wechatBindingClosesOnItsNotice_data()
    {
        // `before` is the wallet at the start and `after` the one served once the notice comes. An
        // empty `told` means that the dialog must still be open after the whole wait, either
        // because the notice is of another kind or because no account shows.
        QTest::addColumn<QJsonObject>("before");
        QTest::addColumn<QJsonObject>("after"); // the wallet once bound
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("told"); // empty: the dialog stays
        const QJsonObject none = wallet(QJsonValue::Null, QJsonValue::Null);
        const QJsonObject bound = wallet("wx_qingyou", "小青");
        const QString done = QStringLiteral("收款账号绑定成功");
        QTest::newRow("a first binding") << none << bound << 4 << done;
        QTest::newRow("the same account again") << bound << bound << 4 << BindAccountDialog::kSameAccount;
        QTest::newRow("another account") << bound << wallet("wx_new", "大青") << 4 << done;
        QTest::newRow("(4, 3) is no binding") << none << bound << 3 << QString();
        QTest::newRow("no account shows") << none << none << 4 << QString();
    }
    // The binding code is a data address decoded on the imaging pool: the
    // dialog shows its ring while the pool is busy, and the code once it lands.
    void bindingCodeLandsLater()
    {
        WalletFixture w(wallet(QJsonValue::Null, QJsonValue::Null));
        w.f.service.on("GET", "/photog/account/bind/code", FakeService::ok(pngDataUrl()));
        QVERIFY(w.open());
        // Declared outside the block because the dialog is used again after the pool is let go.
        BindAccountDialog *d = nullptr;
        {
            // Keeps the imaging pool busy until the closing brace, so decoding cannot finish
            // within the block however fast the machine is.
            GlobalPoolHeld held(&imagingPool());
            click(w.pane()->accountBox()->wxItem());
            QVERIFY(spinUntil([&] { return w.top<BindAccountDialog>(); }));
            d = w.top<BindAccountDialog>();
            // The address has arrived by now, so decoding is the one step still missing. The ring
            // checked below therefore stands for that step and not for a slow request.
            QVERIFY(spinUntil([&] { return d->controller()->codeUrl().has_value(); }));
            AppFixture::settle();
            QVERIFY(!d->hasCode());
            QVERIFY(d->findChild<ProgressRing *>()->isVisible());
        }
        QVERIFY(spinUntil([&] { return d->hasCode(); }));
        QVERIFY(!d->findChild<ProgressRing *>()->isVisible());
    }

    void wechatBindingClosesOnItsNotice()
    {
        QFETCH(QJsonObject, before);
        QFETCH(QJsonObject, after);
        QFETCH(int, action);
        QFETCH(QString, told);
        const bool closes = !told.isEmpty();
        WalletFixture w(before);
        w.f.service.on("GET", "/photog/account/bind/code", FakeService::ok(pngDataUrl()));
        QVERIFY(w.open());
        click(w.pane()->accountBox()->wxItem());
        // A null account is not a string, so a first binding goes straight to the code.
        if (before.value("account").isString()) {
            // Replacing a bound account is asked first.
            QVERIFY(spinUntil([&] { return w.f.nav().top()->widget()->findChild<QWidget *>("confirmDialog"); }));
            click(w.f.nav().top()->widget()->findChild<QPushButton *>("confirmButton"));
        }
        QVERIFY(spinUntil([&] { return w.top<BindAccountDialog>(); }));
        auto *d = w.top<BindAccountDialog>();
        // The code has to be up before the notice is served, as it would be for someone who has
        // just scanned it.
        QVERIFY(spinUntil([&] { return d->hasCode(); }));
        QPointer<BindAccountDialog> open(d);

        // The new wallet is registered before the poll, since the notice makes the program read
        // the photographer again and judge the binding by what it finds.
        QJsonObject p = w.f.photog();
        p.insert("wallet", after);
        p.insert("feeRate", 6);
        w.f.service.on("GET", "/photog/info", FakeService::ok(p));
        QJsonObject notice = SampleJson::noti(901);
        notice.insert("type", 4);
        notice.insert("action", action);
        w.f.service.once("GET", "/notification/list", FakeService::ok(QJsonArray{notice}));
        // Taken before the poll, so the first read made on the notice is included in the
        // difference.
        const int reads = w.f.service.count("/photog/info");
        QVERIFY(w.f.poll());
        // Half a minute on the program's clock, a second at a time.
        const auto shown = [&] { return open && Controller::isShown(open); };
        // Small steps let each reply be handled before the next timer is due. Thirty-five seconds
        // lie a little beyond the half minute in which the program goes on reading, and the loop
        // stops as soon as the dialog closes.
        for (int second = 0; second < 35 && shown(); ++second) {
            w.f.advance(std::chrono::seconds(1));
            QVERIFY(w.f.settle());
        }
        QCOMPARE(!shown(), closes);
        QCOMPARE(w.barTitles().contains(told), closes);
        // The same account is not told as a new binding.
        QCOMPARE(w.barTitles().contains(QStringLiteral("收款账号绑定成功")),
                 closes && told != BindAccountDialog::kSameAccount);
        if (closes) {
            // The expected tag is worked out as the mask does it: "大青" gives "大*青", so the account
            // box must already show the wallet that was read after the notice.
            const QString name = after.value("name").toString();
            QCOMPARE(w.pane()->accountBox()->wxItem()->tagText(), name.left(1) + "*" + name.right(1));
            // The controller has to leave with its dialog, or it could go on reading for a binding
            // that is already settled.
            QVERIFY(!ControllerRegistry::instance().isRegistered<BindAccountController>());
        } else if (action == 4) {
            // Read at the notice and four times more, then told.
            QVERIFY(w.f.service.count("/photog/info") - reads >= 5);
            // `d` may still be used here because this branch is reached only with the dialog still
            // open.
            QVERIFY(User::isOnScreen(User::find(BindAccountDialog::kUnconfirmed, d)));
            QVERIFY(!saveScreenshot(w.f.app.window.get(), QStringLiteral("wallet-bind-unconfirmed")).isEmpty());
        } else {
            // A notice with action 3 leaves the dialog as it was: the hint is still there and
            // nothing is said about a binding being confirmed.
            QVERIFY(!User::find(BindAccountDialog::kUnconfirmed, d, 0));
            QVERIFY(User::find(BindAccountDialog::kHint, d, 0));
        }
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestWalletPane)
#include "tst_wallet_pane.moc"
