// The wallet and storage panes against the local stand-in service: the flows
// click through on its sample data (pages, filters, export, withdrawal,
// binding by scanning and by the Alipay form, held packs, buying paid by a
// payment told before it shows and renewing), with pictures of the panes and
// dialogs for the docs.

#include "controller/controller_registry.h"
#include "controller/home_controller.h"
#include "controller/storage/storage_buying_controller.h"
#include "controller/storage/storage_controller.h"
#include "controller/wallet/wallet_controller.h"
#include "dev_server_process.h"
#include "page/home_page.h"
#include "page/pane/storage/my_pack_list.h"
#include "page/pane/storage/storage_pane.h"
#include "page/pane/wallet/wallet_order_box.h"
#include "page/pane/wallet/wallet_pane.h"
#include "page/widget/common/pay_success_dialog.h"
#include "page/widget/custom/qr_code.h"
#include "page/widget/storage/pay_box.h"
#include "page/widget/storage/storage_buying_dialog.h"
#include "page/widget/storage/storage_renewal_dialog.h"
#include "page/widget/wallet/bind_account_dialog.h"
#include "page/widget/wallet/bind_alipay_account_dialog.h"
#include "page/widget/wallet/wallet_widgets.h"
#include "page/widget/wallet/withdraw_dialog.h"
#include "platform/kv_store.h"
#include "service/base_service.h"
#include "service/http_client.h"
#include "service/lost_answers.h"
#include "service/withdraw_keeper.h"
#include "ui_app_fixture.h"
#include "ui_file_dialogs.h"
#include "ui_journey.h"
#include "ui_screenshot.h"
#include "ui_user.h"
#include "xlsx_read.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

void click(QAbstractButton *b)
{
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
}

template <class T> T *topDialogOf(Navigator &nav)
{
    Route *r = nav.top();
    return r && r->kind() == Route::Kind::Dialog && r->widget() ? r->widget()->findChild<T *>() : nullptr;
}

// Presses "确定" of the confirmation on top.
bool confirmTop(Navigator &nav)
{
    if (!spinUntil(
            [&] { return topDialogOf<QWidget>(nav) && nav.top()->widget()->findChild<QWidget *>("confirmDialog"); }))
        return false;
    auto *button = nav.top()->widget()->findChild<QPushButton *>("confirmButton");
    if (!button)
        return false;
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    return true;
}

} // namespace

class TestWalletStorageDevserver : public QObject
{
    Q_OBJECT

    // One poll tick of the home controller, on its clock.
    static void pollOnce(AppFixture &f) { f.clock.advance(HomeController::kPollInterval); }

    // A picture without the notices of earlier steps or a stray focus frame.
    static void picture(AppFixture &f, QWidget *focus, const QString &name)
    {
        f.clock.advance(std::chrono::seconds(5)); // the info bars' time
        spinUntil([] { return HttpClient::openExchanges() == 0; });
        focus->setFocus();
        QVERIFY(!saveScreenshot(f.window.get(), name).isEmpty());
    }

    // The stand-in started with the clock at now, the program pointed at it
    // and signed in there: the photographer as it sent it.
    static std::optional<QJsonObject> signedIn(AppFixture &f, DevServerProcess &dev)
    {
        f.clock.setNow(QDateTime::currentMSecsSinceEpoch()); // the samples are dated from now
        f.env.writeVersionKeys(QStringLiteral("101"));       // the stand-in's latest: no update offered
        KvStore::instance().setValue(HomeController::kFestivityShownKey, QStringLiteral(",3")); // its promotion seen
        if (!dev.start())
            return std::nullopt;
        AppSettings s = AppSettings::instance();
        s.apiBaseUrl = QUrl(dev.origin());
        AppSettings::setInstance(s);
        return dev.signIn();
    }
    // The window shown and started: its home page, once the photographer is in.
    static HomePage *homeShown(AppFixture &f)
    {
        f.window->resize(1280, 800);
        f.window->show();
        f.app->start();
        HomeController *home = nullptr;
        spinUntil([&home] {
            home = ControllerRegistry::instance().find<HomeController>();
            return home && home->photog();
        });
        return home && home->photog() ? qobject_cast<HomePage *>(home->context()) : nullptr;
    }

private slots:
    // Withdrawals whose outcome the last run never learnt, as the wallet shows
    // them against the stand-in: one sent a minute ago ("待确认"), one an hour
    // ago ("待核实", whose dialog says how to ask the service); then, two
    // unpaid reads later, the first offered again with a word about the
    // request never told; and sent where the store cannot keep it.
    void withdrawalsNotToldAsTheyShow()
    {
        AppFixture f;
        DevServerProcess dev;
        const std::optional<QJsonObject> me = signedIn(f, dev);
        QVERIFY(me);
        // The first two open orders of the first page, paid more than a day ago.
        const QJsonObject page = await(BaseService::postData(
            QStringLiteral("/project/order/list"), {{QStringLiteral("pageNum"), 1}, {QStringLiteral("size"), 20}}));
        const qint64 dayAgo = f.clock.nowMs() - 86'400'000;
        QStringList ids;
        for (const QJsonValue &v :
             page.value(QStringLiteral("data")).toObject().value(QStringLiteral("list")).toArray()) {
            const QJsonObject o = v.toObject();
            const qint64 paid = o.value(QStringLiteral("payTime")).toString().toLongLong();
            if (o.value(QStringLiteral("statusWithdraw")).toInt() != 0 || paid >= dayAgo || ids.size() == 2)
                continue;
            ids << o.value(QStringLiteral("id")).toString();
            const qint64 sent = f.clock.nowMs() - (ids.size() == 1 ? 60'000 : 3'600'000);
            LostAnswers::instance().keep({.kind = LostAnswers::Kind::Withdrawal,
                                          .key = ids.constLast(),
                                          .photogId = me->value(QStringLiteral("id")).toInteger(),
                                          .sentMs = sent,
                                          .detail = QJsonObject{{QStringLiteral("payTime"), paid}}});
        }
        QCOMPARE(ids.size(), 2);
        HomePage *homePage = homeShown(f);
        QVERIFY(homePage);
        ControllerRegistry::instance().find<HomeController>()->changeIndex(HomePage::kWallet);
        auto *wallet = qobject_cast<WalletPane *>(homePage->currentPane());
        QVERIFY(wallet);
        WalletController *c = wallet->controller();
        const auto rowOf = [&](const QString &id) -> QWidget * {
            const qsizetype i = std::find_if(c->orderList().cbegin(), c->orderList().cend(),
                                             [&](const ProjectOrder &o) { return o.id == id; }) -
                                c->orderList().cbegin();
            return wallet->orderBox()->rows().value(i);
        };
        const auto says = [&](const QString &id, const QString &text) {
            return spinUntil([&] {
                QWidget *row = c->isLoading() ? nullptr : rowOf(id);
                return row && User::find(text, row, 0);
            });
        };
        QVERIFY(says(ids.at(0), QStringLiteral("待确认")));
        QVERIFY(says(ids.at(1), QStringLiteral("待核实")));
        QVERIFY(spinUntil([&] { return Journey::picturesLoadedIn(wallet); }));
        picture(f, wallet, QStringLiteral("wallet-withdraw-not-told"));

        click(rowOf(ids.at(1))->findChild<QAbstractButton *>("withdrawPending"));
        auto *lapsed = topDialogOf<WithdrawDialog>(f.nav());
        QVERIFY(lapsed);
        QVERIFY(spinUntil([&] { return lapsed->preCheck().has_value(); }));
        picture(f, lapsed, QStringLiteral("wallet-withdraw-lapsed"));
        f.nav().pop();

        // Two minutes on, a page that still shows the first unpaid offers it again.
        f.clock.advance(WithdrawKeeper::kConfirmAfter);
        await(c->refreshData());
        QVERIFY(says(ids.at(0), QStringLiteral("收账")));
        click(rowOf(ids.at(0))->findChild<QAbstractButton *>("withdrawButton"));
        auto *again = topDialogOf<WithdrawDialog>(f.nav());
        QVERIFY(again);
        QVERIFY(spinUntil([&] { return again->preCheck().has_value() && again->item(1)->isEnabled(); }));
        picture(f, again, QStringLiteral("wallet-withdraw-earlier-unknown"));

        // Sent where the store cannot keep it: nothing goes out, and the dialog says why.
        const QString path = KvStore::instance().path();
        QVERIFY(KvStore::instance().flush());
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkpath(path));
        click(again->item(1));
        // The confirmation says again what is known of the earlier request.
        auto *confirm = topDialogOf<WithdrawConfirmDialog>(f.nav());
        QVERIFY(confirm);
        auto *earlier = confirm->findChild<QLabel *>("confirmEarlier");
        QVERIFY(earlier && earlier->isVisible());
        QCOMPARE(earlier->text(), again->findChild<QLabel *>("withdrawState")->text());
        picture(f, confirm, QStringLiteral("wallet-withdraw-confirm-earlier"));
        click(confirm->findChild<QPushButton *>("okButton"));
        QVERIFY(spinUntil([&] {
            return again->findChild<QLabel *>("withdrawState")->text().startsWith(QStringLiteral("本机无法记下"));
        }));
        picture(f, again, QStringLiteral("wallet-withdraw-unkept"));
        QCOMPARE(WalletController::withdrawState(ids.at(0)), WithdrawState::Free);
        QVERIFY(QDir().rmdir(path));
    }

    void clickThrough()
    {
        AppFixture f;
        DevServerProcess dev;
        QVERIFY(signedIn(f, dev));
        HomePage *page = homeShown(f);
        QVERIFY(page);
        auto *home = ControllerRegistry::instance().find<HomeController>();

        // The wallet: the newest page of orders, then the last page.
        home->changeIndex(HomePage::kWallet);
        auto *wallet = qobject_cast<WalletPane *>(page->currentPane());
        QVERIFY(wallet);
        WalletController *c = wallet->controller();
        QVERIFY(spinUntil([&] { return !c->isLoading() && c->orderList().size() == 20; }));
        QCOMPARE(c->total(), 2);
        QVERIFY(spinUntil([&] { return Journey::picturesLoadedIn(wallet); }));
        picture(f, wallet, QStringLiteral("wallet"));
        c->toNextPage();
        QVERIFY(spinUntil([&] { return !c->isLoading() && c->pageNum() == 2; }));
        QCOMPARE(c->orderList().size(), 16);
        c->changeStatusWithdraw(0);
        QVERIFY(spinUntil([&] { return !c->isLoading() && c->pageNum() == 1; }));
        for (const ProjectOrder &o : c->orderList())
            QCOMPARE(o.statusWithdraw, 0);

        // The export of the last 30 days, asked through the save question.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("收账明细.xlsx"));
        ScriptedFileDialogs dialogs;
        dialogs.answer(file);
        await(c->refreshData());
        await(wallet->exportOrders());
        QCOMPARE(dialogs.requests().size(), 1);
        const QString suggested = dialogs.requests().constFirst().suggestedName;
        QVERIFY(suggested.startsWith(QStringLiteral("收账明细")) && suggested.endsWith(QStringLiteral(".xlsx")));
        const auto sheet = readXlsx(file);
        QVERIFY(sheet);
        QVERIFY(sheet->rows.size() > 5);
        QCOMPARE(sheet->rows.constFirst().value(0), QStringLiteral("项目"));

        // Withdraw an order paid more than a day ago, to the bound WeChat account.
        int row = -1;
        const qint64 dayAgo = f.clock.nowMs() - 86'400'000;
        for (int i = 0; i < c->orderList().size(); ++i) {
            if (c->orderList().at(i).statusWithdraw == 0 && c->orderList().at(i).payTime < dayAgo) {
                row = i;
                break;
            }
        }
        QVERIFY(row >= 0);
        click(wallet->orderBox()->rows().at(row)->findChild<QAbstractButton *>("withdrawButton"));
        auto *withdraw = topDialogOf<WithdrawDialog>(f.nav());
        QVERIFY(withdraw);
        QVERIFY(spinUntil([&] { return withdraw->preCheck().has_value(); }));
        QVERIFY(withdraw->item(1)->isEnabled());
        picture(f, withdraw, QStringLiteral("wallet-withdraw"));
        const qint64 balance = home->photog()->wallet.balance;
        click(withdraw->item(1));
        click(topDialogOf<WithdrawConfirmDialog>(f.nav())->findChild<QPushButton *>("okButton"));
        QVERIFY(spinUntil([&] { return c->orderList().at(row).statusWithdraw == 1; }));
        QVERIFY(spinUntil([&] { return home->photog()->wallet.balance < balance; }));

        // Bind the WeChat account already bound once more, by scanning: the
        // question about replacing it, the code, then the binding's notice.
        click(wallet->findChild<QAbstractButton *>("bindWx"));
        QVERIFY(confirmTop(f.nav()));
        auto *bindWx = shownChild<BindAccountDialog>(f.window.get());
        QVERIFY(bindWx);
        QVERIFY(spinUntil([&] { return bindWx->hasCode(); }));
        picture(f, bindWx, QStringLiteral("wallet-bind-wx"));
        QPointer<BindAccountDialog> binding(bindWx);
        const QJsonObject same{{QStringLiteral("account"), home->photog()->wallet.account.value_or(QString())},
                               {QStringLiteral("name"), home->photog()->wallet.name.value_or(QString())}};
        QVERIFY(await(BaseService::postData(QStringLiteral("/dev/bind"), same)).value("code").toString() == "0000");
        pollOnce(f);
        QVERIFY(spinUntil([&] { return !binding || !Controller::isShown(binding); }));
        QVERIFY(User::find(BindAccountDialog::kSameAccount, f.window.get()));

        // Bind an Alipay account by its form.
        click(wallet->findChild<QAbstractButton *>("bindAli"));
        auto *form = topDialogOf<BindAlipayAccountDialog>(f.nav());
        QVERIFY(form);
        form->accountBox()->setText(QStringLiteral("13900002222"));
        form->nameBox()->setText(QStringLiteral("李小四"));
        picture(f, form->nameBox(), QStringLiteral("wallet-alipay"));
        click(form->findChild<QPushButton *>("okButton"));
        QVERIFY(spinUntil([&] { return home->photog()->wallet.hasAliAccount(); }));

        // Storage: the pack in use and the expired one.
        home->changeIndex(HomePage::kStorage);
        auto *storage = qobject_cast<StoragePane *>(page->currentPane());
        QVERIFY(storage);
        StorageController *packs = storage->packList()->controller();
        QVERIFY(spinUntil([&] { return packs->packs().size() == 2; }));
        picture(f, storage, QStringLiteral("storage"));
        const qint64 expired = packs->packs().at(1).id;
        QVERIFY(StorageController::isExpired(packs->packs().at(1)));
        auto deleting = launch(packs->deletePack(expired));
        QVERIFY(confirmTop(f.nav()));
        QVERIFY(spinUntil([&] { return deleting->has_value(); }));
        QCOMPARE(packs->packs().size(), 1);

        // Buy the second pack on sale; the payment is played out by the stand-in.
        const qint64 quota = home->photog()->storage;
        click(storage->buyButton());
        auto *buying = topDialogOf<StorageBuyingDialog>(f.nav());
        QVERIFY(buying);
        QVERIFY(spinUntil([&] { return buying->payBox()->code()->isVisible(); }));
        buying->controller()->select(1);
        QVERIFY(spinUntil([&] { return buying->controller()->payUrl().has_value(); }));
        picture(f, buying, QStringLiteral("storage-buying"));
        // The service tells of the payment before its packs show it: the code
        // makes way, and the dialog waits for the packs.
        const QJsonObject late{{QStringLiteral("late"), true}};
        QVERIFY(await(BaseService::postData(QStringLiteral("/dev/pay"), late)).value("code").toString() == "0000");
        QPointer<StorageBuyingDialog> open(buying);
        pollOnce(f);
        QVERIFY(spinUntil([&] { return buying->payBox()->note()->text() == PayBox::kConfirmingNote; }));
        QVERIFY(!buying->payBox()->code()->isVisible());
        picture(f, buying, QStringLiteral("storage-buying-confirming"));
        QVERIFY(await(BaseService::postData(QStringLiteral("/dev/pay"))).value("code").toString() == "0000");
        for (int second = 0; second < 35 && open && Controller::isShown(open); ++second) {
            f.clock.advance(std::chrono::seconds(1));
            waitForQuiet();
        }
        QVERIFY(!open || !Controller::isShown(open));
        QVERIFY(spinUntil([&] { return topDialogOf<PaySuccessDialog>(f.nav()); }));
        QVERIFY(spinUntil([&] { return packs->packs().size() == 2 && home->photog()->storage > quota; }));
        f.nav().pop();

        // Renew the pack in use.
        const qint64 end = packs->packs().at(1).endTime;
        const qint64 renewed = packs->packs().at(1).id;
        click(storage->packList()->rows().at(1)->findChild<QPushButton *>("renewButton"));
        auto *renewal = topDialogOf<StorageRenewalDialog>(f.nav());
        QVERIFY(renewal);
        QVERIFY(spinUntil([&] { return renewal->payBox()->code()->isVisible(); }));
        picture(f, renewal, QStringLiteral("storage-renewal"));
        QVERIFY(await(BaseService::postData(QStringLiteral("/dev/pay"))).value("code").toString() == "0000");
        QPointer<StorageRenewalDialog> renewing(renewal);
        pollOnce(f);
        QVERIFY(spinUntil([&] { return !renewing || !Controller::isShown(renewing); }));
        QVERIFY(spinUntil([&] {
            for (const MyStoragePack &p : packs->packs()) {
                if (p.id == renewed)
                    return p.endTime > end;
            }
            return false;
        }));
    }
};

QTEST_MAIN(TestWalletStorageDevserver)
#include "tst_wallet_storage_devserver.moc"
