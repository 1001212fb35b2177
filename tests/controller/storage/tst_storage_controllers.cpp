// The held packs and their reloads and deletions, and the buying and renewal
// controllers' pay codes and payment checks, over the scripted service.

#include "business_samples.h"
#include "controller/controller_registry.h"
#include "controller/storage/storage_buying_controller.h"
#include "controller/storage/storage_controller.h"
#include "controller/storage/storage_renewal_controller.h"
#include "fake_clock.h"
#include "recording_shell.h"
#include "service_fixture.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

using Samples::myStoragePack;
using Samples::storagePack;
using Samples::with;

namespace {

// These paths serve both to script the answers and to count the requests, so a test's count refers
// to exactly the address it scripted.
const QString kMyList = QStringLiteral("/storage/list/my");
const QString kRemove = QStringLiteral("/storage/my/remove");
const QString kPay = QStringLiteral("/storage/pay");
// The time the fake clock is set to. A pack ending at kNow - 1000 expired a second ago, and one
// ending at kNow + 1000 is still running.
constexpr qint64 kNow = 1'700'000'000'000;

// The end time is written as text, so comparisons with a controller's number have to convert one
// side. packId is the kind of pack, apart from the id of the held pack itself.
QJsonObject held(qint64 id, qint64 endTime, qint64 packId = 2)
{
    return with(with(myStoragePack(id), "endTime", QString::number(endTime)), "pack", storagePack(packId));
}

// Each pair is (type, action). The id and target are the same in every notice, so only the pair
// can make a controller behave differently.
QList<Noti> batch(std::initializer_list<std::pair<qint64, qint64>> pairs)
{
    QList<Noti> out;
    for (const auto &[type, action] : pairs)
        out.append(Noti{.id = 1, .type = type, .targetId = QStringLiteral("61"), .action = action});
    return out;
}

// The whole list goes out as one event, which is what lets a test tell one reload per batch from
// one per notice.
void deliver(const QList<Noti> &list)
{
    bus().emit(Events::notificationCreated, QVariant::fromValue(list));
}

} // namespace

class TestStorageControllers : public QObject
{
    Q_OBJECT

    ServiceFixture f;
    std::unique_ptr<FakeClock> clock;
    std::unique_ptr<QWidget> view;

    // The registry takes ownership and the returned pointer is only borrowed: it must not be used
    // after the controller is removed or the registry cleared. The view goes in as the last
    // constructor argument.
    template <class T, class... Args> T *make(Args... args)
    {
        return ControllerRegistry::instance().put(std::make_unique<T>(args..., view.get()));
    }

private slots:
    // The clock is installed before a test makes its controller, so expiry is judged against kNow
    // from the start.
    void init()
    {
        QVERIFY(f.start());
        clock = std::make_unique<FakeClock>(kNow);
        clock->install();
        view = std::make_unique<QWidget>();
    }
    // The order matters: controllers go first, requests still under way are waited for, and only
    // then do the view they were given, the clock and the service go.
    void cleanup()
    {
        ControllerRegistry::instance().clear();
        QVERIFY(waitForQuiet(f.service.get()));
        view.reset();
        clock.reset();
        f.stop();
    }

    // Only (3, 3) and (5, 5) concern the held packs. (3, 5) mixes a type from one with an action
    // from the other, so the two numbers have to be matched together.
    void oneReloadPerBatchOfItsPairs_data()
    {
        QTest::addColumn<QList<Noti>>("list");
        QTest::addColumn<int>("reloads");
        QTest::newRow("paid (3, 3)") << batch({{3, 3}}) << 1;
        QTest::newRow("quota (5, 5)") << batch({{5, 5}}) << 1;
        QTest::newRow("both in one batch") << batch({{3, 3}, {1, 1}, {5, 5}}) << 1;
        QTest::newRow("(3, 5)") << batch({{3, 5}}) << 0;
        QTest::newRow("a binding (4, 4)") << batch({{4, 4}}) << 0;
    }
    void oneReloadPerBatchOfItsPairs()
    {
        QFETCH(QList<Noti>, list);
        QFETCH(int, reloads);
        f.service->on("GET", kMyList, FakeService::ok(QJsonArray{held(61, kNow + 1000)}));
        StorageController *c = make<StorageController>();
        QVERIFY(spinUntil([&] { return c->packs().size() == 1; }));
        deliver(list);
        // For rows that expect no reload there is no event to wait for, so the count is read only
        // after the service has gone quiet. The 1 in the sum is the load on opening.
        QVERIFY(waitForQuiet(f.service.get()));
        QCOMPARE(f.service->count(kMyList), 1 + reloads);
        // Once removed it hears nothing more.
        ControllerRegistry::instance().remove<StorageController>();
        deliver(batch({{3, 3}}));
        QVERIFY(waitForQuiet(f.service.get()));
        QCOMPARE(f.service->count(kMyList), 1 + reloads);
    }

    // Pack 62 is pressed and the list changes while the question is open. The request may go out
    // only if 62 is still there and still expired when the answer comes.
    void deleteTakesThePressedPackByIdAfterAskingWhileStillExpired_data()
    {
        QTest::addColumn<QJsonArray>("reloaded"); // the list a reload brings during the question
        QTest::addColumn<bool>("sent");
        // Two expired packs; the photographer presses 62.
        QTest::newRow("the order changed") << QJsonArray{held(62, kNow - 1000), held(61, kNow - 1000)} << true;
        // Renewed to end a day from now, 86400000 milliseconds, with the ids and their order
        // unchanged.
        QTest::newRow("62 was renewed meanwhile")
            << QJsonArray{held(61, kNow - 1000), held(62, kNow + 86400000)} << false;
        QTest::newRow("62 is gone") << QJsonArray{held(61, kNow - 1000)} << false;
    }
    void deleteTakesThePressedPackByIdAfterAskingWhileStillExpired()
    {
        QFETCH(QJsonArray, reloaded);
        QFETCH(bool, sent);
        RecordingShell shell;
        // Keeps the question open until answerHeld(), which leaves time for a reload in between.
        shell.hold = true;
        // The first load gets the answer given with once(), and later loads get the reloaded list.
        f.service->once("GET", kMyList, FakeService::ok(QJsonArray{held(61, kNow - 1000), held(62, kNow - 1000)}));
        f.service->on("GET", kMyList, FakeService::ok(reloaded));
        f.service->on("POST", kRemove, FakeService::ok(true));
        StorageController *c = make<StorageController>();
        QVERIFY(spinUntil([&] { return c->packs().size() == 2; }));
        // Launched and not awaited, because the deletion now stops at the held question and
        // awaiting it here would keep the test from ever answering.
        auto done = launch(c->deletePack(62));
        QVERIFY(spinUntil([&] { return shell.confirmations.size() == 1; }));
        QCOMPARE(shell.confirmations.constFirst().title, QStringLiteral("确定要删除该容量包吗？"));
        QCOMPARE(shell.confirmations.constFirst().content, QStringLiteral("也可以续期继续使用哦"));
        deliver(batch({{5, 5}}));
        // The reload has landed once the list is the reloaded one, pack by pack.
        QVERIFY(spinUntil([&] {
            if (c->packs().size() != reloaded.size())
                return false;
            // Size and ids are not enough: in the renewed case both match before the reload lands,
            // and only the end time of 62 differs.
            for (qsizetype i = 0; i < reloaded.size(); ++i) {
                const QJsonObject r = reloaded.at(i).toObject();
                if (c->packs().at(i).id != r.value("id").toInteger() ||
                    QString::number(c->packs().at(i).endTime) != r.value("endTime").toString())
                    return false;
            }
            return true;
        }));
        // Answered only now, so that the deletion has to decide on the reloaded list and not on
        // the one shown when it was pressed.
        shell.answerHeld(true);
        QVERIFY(spinUntil([&] { return done->has_value(); }));
        QCOMPARE(f.service->count(kRemove), sent ? 1 : 0);
        if (sent) {
            // In this row 62 has moved from second to first place. Sending its id, and leaving 61
            // in the list, shows that the pack is not tracked by position.
            QCOMPARE(f.service->requests(kRemove).constFirst().json(), (QJsonObject{{"myPackId", 62}}));
            QCOMPARE(c->packs().size(), 1);
            QCOMPARE(c->packs().constFirst().id, 61);
            QCOMPARE(shell.titles(), QStringList{QStringLiteral("已删除")});
            QCOMPARE(shell.loadingShown, 1);
            QCOMPARE(shell.loadingHidden, 1);
        } else {
            // When 62 was renewed or is gone the deletion ends without a message, even though the
            // question was answered with yes.
            QVERIFY(shell.notices.isEmpty());
        }
    }

    void aDeclinedQuestionOrAFailedDeletionChangesNothing()
    {
        RecordingShell shell;
        shell.answer = false;
        f.service->on("GET", kMyList, FakeService::ok(QJsonArray{held(61, kNow - 1000)}));
        // The request itself succeeds but carries false, which must not be taken for a deletion.
        f.service->on("POST", kRemove, FakeService::ok(false));
        StorageController *c = make<StorageController>();
        QVERIFY(spinUntil([&] { return c->packs().size() == 1; }));
        await(c->deletePack(61));
        QCOMPARE(f.service->count(kRemove), 0);
        shell.answer = true;
        await(c->deletePack(61));
        QCOMPARE(f.service->count(kRemove), 1);
        QCOMPARE(c->packs().size(), 1);
        QVERIFY(shell.notices.isEmpty());
        // One hide for two calls: the declined question ended before any loading was shown.
        QCOMPARE(shell.loadingHidden, 1);
    }

    // The answers are used up in order: the code for pack 1, a held code for pack 2, then a
    // failure for any further request. A needless third request would thus bring no code.
    void payCodesAreAskedOncePerPackAndShownOnlyForTheSelectedOne()
    {
        f.service->on("GET", "/storage/list", FakeService::ok(QJsonArray{storagePack(1), storagePack(2)}));
        f.service->on("GET", kMyList, FakeService::ok(QJsonArray()));
        f.service->once("POST", kPay, FakeService::ok(QStringLiteral("code-1")));
        f.service->once("POST", kPay, FakeService::held(FakeService::ok(QStringLiteral("code-2"))));
        f.service->on("POST", kPay, FakeService::envelope("0500", "稍后再试"));
        StorageBuyingController *c = make<StorageBuyingController>();
        // Opening selects the first pack and shows its code once it comes.
        QVERIFY(spinUntil([&] { return c->payUrl() == QStringLiteral("code-1"); }));
        QCOMPARE(f.service->requests(kPay).constFirst().json(), (QJsonObject{{"storageId", 1}}));
        // Pack 2's code is late; back on pack 1 its code shows at once, without a request.
        c->select(1);
        QVERIFY(f.service->waitForRequests(kPay, 2));
        // While pack 2's code is on its way nothing is shown, since pack 1's code would make the
        // user pay for the wrong pack.
        QVERIFY(!c->payUrl());
        c->select(0);
        QCOMPARE(c->payUrl(), QStringLiteral("code-1"));
        QCOMPARE(f.service->count(kPay), 2);
        // The late code is kept for its own pack and not shown on pack 1.
        QVERIFY(f.service->release(kPay));
        // Waits on the cache because payUrl must not change when the late code lands. The key uses
        // the pack's id, 2, while select() takes its position, 1.
        QVERIFY(spinUntil([&] { return c->payUrlCache().contains(StorageBuyingController::cacheKey(2)); }));
        QCOMPARE(c->payUrl(), QStringLiteral("code-1"));
        c->select(1);
        QCOMPARE(c->payUrl(), QStringLiteral("code-2"));
        QCOMPARE(f.service->count(kPay), 2);
    }

    // The code shown is for pack 1, the first in the list. A payment needs a held pack that was
    // not there before and is of that kind, so the new pack 90 counts with kind 1 but not with
    // kind 3.
    void aPaymentCountsOnlyWhenTheHeldPacksShowIt_data()
    {
        QTest::addColumn<QJsonArray>("after"); // the held packs read after (3, 3)
        QTest::addColumn<bool>("paid");
        const QJsonArray before{held(61, kNow + 1000, 2)};
        QTest::newRow("a new pack of the code shown") << QJsonArray{held(90, kNow + 9000, 1), before.at(0)} << true;
        QTest::newRow("nothing new: another purchase's notice") << before << false;
        QTest::newRow("a new pack of another kind") << QJsonArray{held(90, kNow + 9000, 3), before.at(0)} << false;
    }
    void aPaymentCountsOnlyWhenTheHeldPacksShowIt()
    {
        QFETCH(QJsonArray, after);
        QFETCH(bool, paid);
        f.service->on("GET", "/storage/list", FakeService::ok(QJsonArray{storagePack(1), storagePack(3)}));
        f.service->once("GET", kMyList, FakeService::ok(QJsonArray{held(61, kNow + 1000, 2)}));
        f.service->on("GET", kMyList, FakeService::ok(after));
        f.service->on("POST", kPay, FakeService::ok(QStringLiteral("code")));
        StorageBuyingController *c = make<StorageBuyingController>();
        QSignalSpy spy(c, &StorageBuyingController::paid);
        // The packs held before paying are the baseline for spotting a new one, so they have to be
        // read before the notice arrives. The count shows only that the request was made, hence
        // the wait for quiet after it.
        QVERIFY(spinUntil([&] { return c->payUrl().has_value() && f.service->count(kMyList) == 1; }));
        QVERIFY(waitForQuiet(f.service.get()));
        deliver(batch({{3, 5}}));
        QVERIFY(waitForQuiet(f.service.get()));
        QCOMPARE(f.service->count(kMyList), 1); // (3, 5) is no payment
        deliver(batch({{3, 3}}));
        // The notice only prompts a second read of the held packs, and that answer decides.
        // Waiting for quiet lets it be handled before the absence of a signal is checked.
        QVERIFY(f.service->waitForRequests(kMyList, 2));
        QVERIFY(waitForQuiet(f.service.get()));
        QCOMPARE(spy.size(), paid ? 1 : 0);
        QCOMPARE(c->isPaid(), paid);
    }

    // The first answer gives the end time on opening and the second repeats it for the first
    // notice. From the third on the pack ends 365 days later, which is what makes the second
    // notice count as paid.
    void aRenewalCountsOnlyWhenThePackEndsLater()
    {
        f.service->once("GET", "/storage/info/my", FakeService::ok(held(61, kNow + 1000)));
        f.service->once("GET", "/storage/info/my", FakeService::ok(held(61, kNow + 1000)));
        f.service->on("GET", "/storage/info/my", FakeService::ok(held(61, kNow + 1000 + 365LL * 86400000)));
        f.service->on("POST", "/storage/renewal/pay", FakeService::ok(QStringLiteral("renew-61")));
        StorageRenewalController *c = make<StorageRenewalController>(qint64(61));
        QSignalSpy spy(c, &StorageRenewalController::paid);
        QVERIFY(spinUntil([&] { return c->payUrl() == QStringLiteral("renew-61"); }));
        QCOMPARE(f.service->requests("/storage/renewal/pay").constFirst().json(), (QJsonObject{{"myPackId", 61}}));
        deliver(batch({{3, 3}})); // the pack ends as before: someone else's payment
        QVERIFY(f.service->waitForRequests("/storage/info/my", 2));
        // The unchanged pack has to be read and handled first, or a count of 0 would merely mean
        // that the check was too early.
        QVERIFY(waitForQuiet(f.service.get()));
        QCOMPARE(spy.size(), 0);
        deliver(batch({{3, 3}}));
        QVERIFY(spy.wait(kWaitLimitMs));
        QVERIFY(c->isPaid());
    }
};

QTEST_MAIN(TestStorageControllers)
#include "tst_storage_controllers.moc"
