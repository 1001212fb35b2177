// The storage pane on the signed-in home page: the quota figures and bar,
// the held packs' validity on the program's clock, a fresh controller per
// showing, and the buying dialog closed by its payment.

#include "business_samples.h"
#include "controller/controller_registry.h"
#include "controller/home_controller.h"
#include "controller/storage/storage_controller.h"
#include "page/home_page.h"
#include "page/pane/storage/my_pack_list.h"
#include "page/pane/storage/storage_pane.h"
#include "page/widget/common/load_failed_view.h"
#include "page/widget/common/pay_success_dialog.h"
#include "page/widget/custom/progress_ring.h"
#include "page/widget/custom/qr_code.h"
#include "page/widget/custom/text_button.h"
#include "page/widget/storage/pack_list.h"
#include "page/widget/storage/pay_box.h"
#include "page/widget/storage/storage_buying_dialog.h"
#include "page/widget/storage/storage_renewal_dialog.h"
#include "sample_json.h"
#include "service/http_client.h"
#include "ui_home_fixture.h"
#include "ui_screenshot.h"
#include "ui_user.h"
#include "utils/common_util.h"
#include "utils/date_format_util.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using Samples::myStoragePack;
using Samples::storagePack;
using Samples::with;

namespace {

const QString kMyList = QStringLiteral("/storage/list/my");
// Quota amounts go through these tests in KB, so 1024 * 1024 of them make one GB: 20 * kGb is
// 20971520 KB and is expected on screen as "20.0GB".
constexpr qint64 kGb = 1024 * 1024; // KB

// Builds a held pack by overriding two fields of the sample. `id` names the holding and `packId`
// the kind of pack it came from, so two holdings may share a kind. `endTime` is in milliseconds on
// the same scale as the program's clock.
QJsonObject held(qint64 id, qint64 endTime, qint64 packId = 2)
{
    // The end time goes into the JSON as decimal text, not as a number. The inner with() replaces
    // it first and the outer one then sets the pack, and neither override touches the other's
    // field.
    return with(with(myStoragePack(id), "endTime", QString::number(endTime)), "pack", storagePack(packId));
}

// QVERIFY returns from the function it stands in, so a null button marks the test failed but
// leaves just this helper. The caller's next lines still run.
void click(QAbstractButton *b)
{
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
}

// The constructor registers the replies and open() starts the program against them. A reply the
// pane needs on its first load therefore has to be registered between the two.
struct StorageFixture
{
    HomeFixture f;

    StorageFixture(qint64 used, qint64 total, qint64 storageDefault, const QJsonArray &packs)
    {
        // The default space is set apart from the total because the pane shows the difference as
        // the extension: a total of 20 GB with a default of 10 GB gives "扩容：10.0GB".
        QJsonObject p = f.photog(used, total);
        p.insert("storageDefault", storageDefault);
        f.service.on("GET", "/photog/info", FakeService::ok(p));
        f.service.on("GET", kMyList, FakeService::ok(packs));
    }
    // Gives false instead of failing by itself, so a caller has to wrap it in QVERIFY. It must
    // succeed before pane() or rows() is used.
    bool open()
    {
        if (!f.start())
            return false;
        f.home()->changeIndex(HomePage::kStorage);
        // pane() is tested first because it is null until the storage pane is the current one. A
        // counted request says no more than that the service was asked, so quiet() follows before
        // a test looks at the rows.
        return spinUntil([this] { return pane() && f.service.count(kMyList) >= 1; }) && quiet();
    }
    static bool quiet() { return HomeFixture::quiet(); }
    // The cast gives null while another pane is current. rows() goes through this pointer without
    // a check, so it may be called only while the storage pane is showing.
    [[nodiscard]] StoragePane *pane() const { return qobject_cast<StoragePane *>(f.page()->currentPane()); }
    [[nodiscard]] QList<QWidget *> rows() const { return pane()->packList()->rows(); }
    template <class T> [[nodiscard]] T *top() const
    {
        // The search covers what lies inside the top route's widget, so a dialog covered by
        // another route is not found and the answer is null.
        Route *r = f.nav().top();
        return r && r->widget() ? r->widget()->findChild<T *>() : nullptr;
    }
    // Opens the buying dialog ("购买容量 ") or the first held pack's renewal
    // ("续期") as the photographer does; its pay box, or null.
    PayBox *openPayDialog(bool renewal)
    {
        // Renewal starts from the first row of the list, so a test that asks for it has to serve
        // at least one held pack. Buying starts from the pane's own button and needs none.
        if (renewal) {
            click(rows().value(0)->findChild<QPushButton *>("renewButton"));
            auto *d = shownChild<StorageRenewalDialog>(f.app.window.get());
            return d ? d->payBox() : nullptr;
        }
        click(pane()->buyButton());
        auto *d = shownChild<StorageBuyingDialog>(f.app.window.get());
        return d ? d->payBox() : nullptr;
    }
    // What stands in for the open dialog's body when its packs could not be had.
    [[nodiscard]] LoadFailedView *failedView(bool renewal) const
    {
        // Asks the dialog on top for its view, so it has to be called while that dialog is open
        // and uncovered. The pointer alone does not say that the view is visible; the test checks
        // that separately.
        if (renewal) {
            auto *d = top<StorageRenewalDialog>();
            return d ? d->failedView() : nullptr;
        }
        auto *d = top<StorageBuyingDialog>();
        return d ? d->failedView() : nullptr;
    }
};

// Milliseconds since 1970, which falls in the year 2096, so packs held until then stay valid while
// a test moves the clock by seconds or minutes.
constexpr qint64 kLater = 4'000'000'000'000;

} // namespace

// Each test builds its own fixture on the stack, so replies and request counts start afresh. A
// slot ending in _data fills the table, and QtTest then runs the slot of the same name once per
// row.
class TestStoragePane : public QObject
{
    Q_OBJECT
private slots:
    // The bar is used / total held to at most 1: 10 of 20 GB gives 0.5, while 30 of 20 GB would be
    // 1.5 and must show 1.0. The extension is total - base, whatever is used.
    void quotaFigures_data()
    {
        QTest::addColumn<qint64>("used");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("base");
        QTest::addColumn<double>("bar");
        QTest::addColumn<QString>("extension"); // empty: not shown
        QTest::newRow("half of 20 GB, 10 of them extra") << 10 * kGb << 20 * kGb << 10 * kGb << 0.5 << "扩容：10.0GB";
        QTest::newRow("more used than held: a full bar") << 30 * kGb << 20 * kGb << 10 * kGb << 1.0 << "扩容：10.0GB";
        QTest::newRow("no extension") << 5 * kGb << 10 * kGb << 10 * kGb << 0.5 << "";
        // The zeros are cast because QtTest wants the streamed type to equal the column's type,
        // and a bare 0 is an int. This row also covers the division: a total of 0 has to give an
        // empty bar.
        QTest::newRow("a total of 0") << qint64(0) << qint64(0) << qint64(0) << 0.0 << "";
    }
    void quotaFigures()
    {
        QFETCH(qint64, used);
        QFETCH(qint64, total);
        QFETCH(qint64, base);
        QFETCH(double, bar);
        QFETCH(QString, extension);
        // No packs are held here, though one row set has an extension of 10 GB. The figures must
        // come from the photographer's record, and the list below them must stay empty.
        StorageFixture s(used, total, base, {});
        QVERIFY(s.open());
        StoragePane *pane = s.pane();
        QCOMPARE(pane->bar()->value(), bar);
        QCOMPARE(pane->usedText()->text(), QStringLiteral("已用 ") + CommonUtil::getStorageSize(used));
        QCOMPARE(pane->defaultText()->text(), QStringLiteral("默认空间：") + CommonUtil::getStorageSize(base));
        // isVisible() is also false when a parent is hidden, so this comparison means something
        // only because open() has already brought the pane up.
        QCOMPARE(pane->extensionText()->isVisible(), !extension.isEmpty());
        if (!extension.isEmpty())
            QCOMPARE(pane->extensionText()->text(), extension);
        QVERIFY(s.rows().isEmpty());
    }

    void aPackExpiresOnTheProgramsClock()
    {
        StorageFixture s(kGb, 20 * kGb, 10 * kGb, {});
        // The end time depends on the fixture's clock, which exists only once the fixture does.
        // Hence the empty list in the constructor, and a second registration that replaces it
        // before open() loads the packs.
        const qint64 now = s.f.app.clock.nowMs();
        s.f.service.on("GET", kMyList, FakeService::ok(QJsonArray{held(61, now + 60'000)}));
        QVERIFY(s.open());
        QCOMPARE(s.rows().size(), 1);
        // Both lambdas look the row up afresh on each call, so they stay right if the list
        // replaces its row widgets when the pack expires.
        const auto validity = [&] { return s.rows().value(0)->findChild<QLabel *>("packValidity")->text(); };
        const auto deletable = [&] {
            return s.rows().value(0)->findChild<QAbstractButton *>("deleteButton") != nullptr;
        };
        // With 60'000 ms left the pack counts as valid: its date is shown and it can be renewed
        // but not deleted.
        QCOMPARE(validity(), QStringLiteral("有效期至：") + DateFormatUtil::formatSimple(now + 60'000));
        QVERIFY(!deletable());
        QVERIFY(s.rows().value(0)->findChild<QPushButton *>("renewButton"));
        // A minute after its end it has expired, without a reload.
        s.f.advance(std::chrono::minutes(2));
        QVERIFY(spinUntil([&] { return validity() == QStringLiteral("已过期"); }));
        // The same look-up found no delete button while the pack was valid, so the button has to
        // appear with the expiry.
        QVERIFY(deletable());
    }

    void everyShowingHasItsOwnController()
    {
        StorageFixture s(kGb, 20 * kGb, 10 * kGb, QJsonArray{held(61, 4'000'000'000'000)});
        QVERIFY(s.open());
        // The address is kept for comparison and is not followed after the pane is left, since the
        // controller is out of the registry by then.
        StorageController *first = s.pane()->packList()->controller();
        QVERIFY(first && ControllerRegistry::instance().find<StorageController>() == first);
        s.f.home()->changeIndex(HomePage::kProjects);
        // Waiting for the controller to be gone comes before going back. Otherwise the registry
        // could still hand out the first one and the comparison below would prove nothing.
        QVERIFY(spinUntil([] { return !ControllerRegistry::instance().isRegistered<StorageController>(); }));
        s.f.home()->changeIndex(HomePage::kStorage);
        // One load for each showing: the first came from open(), the second from coming back to
        // the pane.
        QVERIFY(spinUntil([&] { return s.f.service.count(kMyList) == 2; }));
        StorageController *second = ControllerRegistry::instance().find<StorageController>();
        QVERIFY(second && second != first && s.pane()->packList()->controller() == second);
        QVERIFY(spinUntil([&] { return s.rows().size() == 1; }));
    }

    void aPaymentClosesTheBuyingDialogAndThePaneFollows()
    {
        const qint64 later = 4'000'000'000'000;
        StorageFixture s(kGb, 20 * kGb, 10 * kGb, QJsonArray{held(61, later)});
        s.f.service.on("GET", "/storage/list", FakeService::ok(QJsonArray{storagePack(1), storagePack(2)}));
        // The service answers the pay request with the text to encode. The test then checks both
        // that the code widget holds this text and that it produced a non-empty matrix from it.
        s.f.service.on("POST", "/storage/pay", FakeService::ok(QStringLiteral("weixin://wxpay/bizpayurl?pr=abc")));
        QVERIFY(s.open());
        click(s.pane()->buyButton());
        StorageBuyingDialog *d = s.f.nav().top()->widget()->findChild<StorageBuyingDialog *>();
        QVERIFY(d);
        QVERIFY(spinUntil([&] { return d->payBox()->code()->isVisible(); }));
        QCOMPARE(d->payBox()->code()->text(), QStringLiteral("weixin://wxpay/bizpayurl?pr=abc"));
        QVERIFY(!d->payBox()->code()->matrix().isEmpty());
        QCOMPARE(d->packList()->cards().size(), 2);
        QCOMPARE(d->usageText()->text(), QStringLiteral("当前空间已使用用 1.0GB / 共 20.0GB"));

        // The service now holds a new pack of the kind whose code was shown.
        s.f.service.on("GET", kMyList, FakeService::ok(QJsonArray{held(90, later, 1), held(61, later)}));
        // Type 3 with action 3 is the notice that makes the dialog look for the payment. The
        // longer pack list is registered before it is served, because the held packs are what
        // confirms the payment.
        QJsonObject paid = SampleJson::noti(950);
        paid.insert("type", 3);
        paid.insert("action", 3);
        s.f.service.once("GET", "/notification/list", FakeService::ok(QJsonArray{paid}));
        // The dialog may be deleted as it closes. The QPointer turns null then, so the wait
        // accepts both a hidden and a deleted dialog, and `d` must not be used after it.
        QPointer<StorageBuyingDialog> dialog(d);
        QVERIFY(s.f.poll([&] { return !dialog || !Controller::isShown(dialog); }));
        QVERIFY(spinUntil([&] { return s.f.nav().top()->widget()->findChild<PaySuccessDialog *>(); }));
        // The pane under the dialogs has to follow too: holding 61 was there before and 90 is new,
        // which makes two rows.
        QVERIFY(spinUntil([&] { return s.rows().size() == 2; }));
    }

    // A pay code that does not come (no reply, a dropped connection, a
    // refusal) is said within the request cap in place of the ring, with
    // "重试", which asks again.
    void aPayCodeThatDoesNotComeIsSaidWithARetry_data()
    {
        QTest::addColumn<bool>("renewal");
        QTest::addColumn<int>("fault"); // 0 no reply, 1 the connection drops, 2 refused
        QTest::newRow("buying, no reply") << false << 0;
        QTest::newRow("buying, refused") << false << 2;
        QTest::newRow("renewal, no reply") << true << 0;
        QTest::newRow("renewal, dropped") << true << 1;
    }
    void aPayCodeThatDoesNotComeIsSaidWithARetry()
    {
        QFETCH(bool, renewal);
        QFETCH(int, fault);
        StorageFixture s(kGb, 20 * kGb, 10 * kGb, QJsonArray{held(61, kLater)});
        s.f.service.on("GET", "/storage/list", FakeService::ok(QJsonArray{storagePack(1), storagePack(2)}));
        s.f.service.on("GET", "/storage/info/my", FakeService::ok(held(61, kLater)));
        const QString path = renewal ? QStringLiteral("/storage/renewal/pay") : QStringLiteral("/storage/pay");
        // The one-time reply serves the first request and the lasting one below serves those after
        // it. So the first try fails in the chosen way and the press on "重试" succeeds.
        s.f.service.once("POST", path,
                         fault == 0   ? FakeService::silence()
                         : fault == 1 ? FakeService::hangUp()
                                      : FakeService::envelope("0500", "稍后再试"));
        s.f.service.on("POST", path, FakeService::ok(QStringLiteral("weixin://wxpay/bizpayurl?pr=abc")));
        QVERIFY(s.open());
        PayBox *box = s.openPayDialog(renewal);
        QVERIFY(box);
        // The request has to be out before the clock moves. Time advanced earlier would not count
        // against its deadline, and the row without a reply would go on waiting.
        QVERIFY(s.f.service.waitForRequests(path, 1));
        QVERIFY(HomeFixture::quiet(1));
        s.f.advance(HttpClient::kDeadline);
        QVERIFY(spinUntil([&] { return User::isOnScreen(box->retryButton()); }));
        QVERIFY(!box->ring()->isVisible() && !box->code()->isVisible());
        QCOMPARE(box->note()->text(), PayBox::kCodeFailedNote);
        QVERIFY(User::isOnScreen(box->note()));
        // One row is enough for the picture; the others would write the same name again.
        if (!renewal && fault == 0)
            QVERIFY(!saveScreenshot(s.f.app.window.get(), QStringLiteral("storage-buying-code-failed")).isEmpty());

        QVERIFY(User::click(box->retryButton()));
        QVERIFY(spinUntil([&] { return box->code()->isVisible(); }));
        QCOMPARE(box->code()->text(), QStringLiteral("weixin://wxpay/bizpayurl?pr=abc"));
        // The failed request and the retry make two. A pay request without an answer must not be
        // sent again by itself, unlike a GET.
        QCOMPARE(s.f.service.count(path), 2);
        QVERIFY(!box->note()->isVisible() && !box->retryButton()->isVisible());
    }

    // The packs on sale, or the held pack to renew, that do not come are said
    // with "重试" in place of a blank dialog; 重试 loads them again, and only
    // then is a pay code asked for, once.
    void packsThatDoNotComeAreSaidWithARetry_data()
    {
        QTest::addColumn<bool>("renewal");
        QTest::addColumn<bool>("silent"); // no reply at all; else refused
        QTest::newRow("buying, refused") << false << false;
        QTest::newRow("buying, no reply") << false << true;
        QTest::newRow("renewal, refused") << true << false;
        QTest::newRow("renewal, no reply") << true << true;
    }
    void packsThatDoNotComeAreSaidWithARetry()
    {
        QFETCH(bool, renewal);
        QFETCH(bool, silent);
        StorageFixture s(kGb, 20 * kGb, 10 * kGb, QJsonArray{held(61, kLater)});
        // Buying loads the array of packs on sale, while renewal loads the one held pack as an
        // object. The reply for the retry has to match in shape.
        const QString load = renewal ? QStringLiteral("/storage/info/my") : QStringLiteral("/storage/list");
        const QString pay = renewal ? QStringLiteral("/storage/renewal/pay") : QStringLiteral("/storage/pay");
        const FakeService::Reply loaded =
            renewal ? FakeService::ok(held(61, kLater)) : FakeService::ok(QJsonArray{storagePack(1), storagePack(2)});
        // The failure is registered to last. With a one-time failure, the second sending of an
        // unanswered GET would succeed and the failed view would not appear.
        s.f.service.on("GET", load, silent ? FakeService::silence() : FakeService::envelope("0500", "稍后再试"));
        s.f.service.on("POST", pay, FakeService::ok(QStringLiteral("weixin://wxpay/bizpayurl?pr=abc")));
        QVERIFY(s.open());
        PayBox *box = s.openPayDialog(renewal);
        QVERIFY(box);
        QVERIFY(s.f.service.waitForRequests(load, 1));
        // A refusal arrives by itself; silence ends only when the program's clock passes the
        // deadline.
        if (silent) {
            QVERIFY(HomeFixture::quiet(1));
            s.f.advance(HttpClient::kDeadline);
        }
        LoadFailedView *failed = s.failedView(renewal);
        QVERIFY(failed);
        QVERIFY(spinUntil([&] { return User::isOnScreen(failed); }));
        QCOMPARE(failed->text(), renewal ? StorageRenewalDialog::kLoadFailed : StorageBuyingDialog::kLoadFailed);
        QVERIFY(!User::isOnScreen(box));
        if (!renewal && !silent)
            QVERIFY(!saveScreenshot(s.f.app.window.get(), QStringLiteral("storage-buying-load-failed")).isEmpty());
        // Settling first gives a wrongly sent pay request time to arrive. Without it, a count of 0
        // could merely mean that the check came too early.
        QVERIFY(s.f.settle());
        QCOMPARE(s.f.service.count(pay), 0);
        const int loads = s.f.service.count(load); // a GET with no answer is sent once more

        s.f.service.on("GET", load, loaded);
        QVERIFY(User::click(failed->retryButton()));
        QVERIFY(spinUntil([&] { return User::isOnScreen(box) && box->code()->isVisible(); }));
        QVERIFY(!User::isOnScreen(failed));
        QVERIFY(s.f.settle());
        // Compared with the count taken after the failure, because that count differs between a
        // refusal and a silence. The retry must add one load, and the pack it brings leads to a
        // single pay request.
        QCOMPARE(s.f.service.count(load), loads + 1);
        QCOMPARE(s.f.service.count(pay), 1);
    }

    // The payment notice may come before the held packs show the payment: the
    // paid code makes way at once, the packs are read again a few times over
    // about half a minute, and if they never show it the dialog says the
    // payment is being confirmed and where to look, instead of offering the
    // code again.
    void aPaymentToldEarlyIsReadAgainUntilItShows_data()
    {
        QTest::addColumn<bool>("renewal");
        QTest::addColumn<int>("showsAfter"); // seconds after the notice; 0: never
        // The loop below counts from 1, so a `showsAfter` of 0 matches no step and the old packs
        // are served to the end.
        QTest::newRow("buying, shown after 10 s") << false << 10;
        QTest::newRow("buying, never shown") << false << 0;
        QTest::newRow("renewal, shown after 10 s") << true << 10;
        QTest::newRow("renewal, never shown") << true << 0;
    }
    void aPaymentToldEarlyIsReadAgainUntilItShows()
    {
        QFETCH(bool, renewal);
        QFETCH(int, showsAfter);
        StorageFixture s(kGb, 20 * kGb, 10 * kGb, QJsonArray{held(61, kLater)});
        s.f.service.on("GET", "/storage/list", FakeService::ok(QJsonArray{storagePack(1), storagePack(2)}));
        s.f.service.on("GET", "/storage/info/my", FakeService::ok(held(61, kLater)));
        s.f.service.on("POST", "/storage/pay", FakeService::ok(QStringLiteral("code-buy")));
        s.f.service.on("POST", "/storage/renewal/pay", FakeService::ok(QStringLiteral("code-renew")));
        QVERIFY(s.open());
        PayBox *box = s.openPayDialog(renewal);
        QVERIFY(box);
        QVERIFY(spinUntil([&] { return box->code()->isVisible(); }));
        // Requests from opening the dialog have to be finished before `before` is read, or they
        // would be counted as reads caused by the notice.
        QVERIFY(s.f.settle());
        // Both branches are cast to QWidget because the two dialog types are unrelated to the
        // conditional operator. The rest of the test needs nothing more than whether the dialog is
        // still shown.
        QPointer<QWidget> dialog = renewal ? static_cast<QWidget *>(s.top<StorageRenewalDialog>())
                                           : static_cast<QWidget *>(s.top<StorageBuyingDialog>());
        QVERIFY(dialog);
        const auto shown = [&] { return dialog && Controller::isShown(dialog); };

        // What proves the payment differs: a new holding in the list for buying, a later end of
        // the same holding for renewal.
        const QString read = renewal ? QStringLiteral("/storage/info/my") : kMyList;
        const int before = s.f.service.count(read);
        QJsonObject paid = SampleJson::noti(950);
        paid.insert("type", 3);
        paid.insert("action", 3);
        s.f.service.once("GET", "/notification/list", FakeService::ok(QJsonArray{paid}));
        QVERIFY(s.f.poll());
        QCOMPARE(box->note()->text(), PayBox::kConfirmingNote);
        QVERIFY(!box->code()->isVisible());
        // The clock moves a second at a time and replies are handled in between, so a timer
        // started by one reply can fire in a later step. One jump of 35 s would not leave room for
        // that chain. The loop ends early once the dialog closes.
        for (int second = 1; second <= 35 && shown(); ++second) {
            if (second == showsAfter && renewal) {
                // A renewal shows as an end one year later: 365 * 86'400'000 ms is 31'536'000'000,
                // which does not fit in 32 bits, hence the LL.
                s.f.service.on("GET", "/storage/info/my", FakeService::ok(held(61, kLater + 365LL * 86'400'000)));
            } else if (second == showsAfter) {
                s.f.service.on("GET", kMyList, FakeService::ok(QJsonArray{held(90, kLater, 1), held(61, kLater)}));
            }
            s.f.advance(std::chrono::seconds(1));
            QVERIFY(s.f.settle());
        }
        if (showsAfter > 0) {
            // With the dialog closed, `box` may be gone as well, so this branch leaves before the
            // checks on it below.
            QVERIFY(!shown());
            QVERIFY(spinUntil([&] { return s.top<PaySuccessDialog>(); }));
            return;
        }
        QVERIFY(shown());
        QVERIFY(s.f.service.count(read) - before >= 5); // at the notice and four times more
        QCOMPARE(box->note()->text(), PayBox::kUnconfirmedNote);
        QVERIFY(User::isOnScreen(box->note()));
        QVERIFY(!box->code()->isVisible() && !box->ring()->isVisible());
        if (renewal)
            QVERIFY(!saveScreenshot(s.f.app.window.get(), QStringLiteral("storage-renewal-unconfirmed")).isEmpty());
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// here, after the class.
QTEST_MAIN(TestStoragePane)
#include "tst_storage_pane.moc"
