// The program's one keeper of withdrawals: an order goes out once while its
// request is out or after it was taken, and after a lost reply it waits for
// the orders to tell, an unpaid read counting only when a second one, made
// minutes after it, agrees. What is not known is kept in the store before the
// request leaves, taken again by the next run, and read again by itself.

#include "business_samples.h"
#include "fake_clock.h"
#include "platform/kv_store.h"
#include "service/http_client.h"
#include "service/project_order_service.h"
#include "service/session.h"
#include "service/withdraw_keeper.h"
#include "service_fixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using Samples::projectOrder;
using Samples::with;
using State = WithdrawKeeper::State;
using Outcome = WithdrawOutcome;

Q_DECLARE_METATYPE(WithdrawKeeper::State)

namespace {

const QString kList = QStringLiteral("/project/order/list");
const QString kWithdraw = QStringLiteral("/project/order/withdraw");

ProjectOrder order(int statusWithdraw = 0)
{
    return *ProjectOrder::fromJson(with(projectOrder("o1"), "statusWithdraw", statusWithdraw));
}

// The service's orders around o1's payment time, with o1 paid or not; a
// negative status fails the read.
FakeService::Reply lookup(int statusWithdraw)
{
    if (statusWithdraw < 0)
        return FakeService::status(500);
    return FakeService::ok(QJsonObject{
        {"total", 1},
        {"list", QJsonArray{projectOrder("o2"), with(projectOrder("o1"), "statusWithdraw", statusWithdraw)}}});
}

// What the store's file on disk holds now as not known.
QStringList keptOnDisk()
{
    QFile file(KvStore::instance().path());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList ids;
    for (const QJsonValue &v :
         QJsonDocument::fromJson(file.readAll()).object().value(WithdrawKeeper::kStoreKey).toArray())
        ids << v.toObject().value("orderId").toString();
    return ids;
}

// The photographer whose orders these are, signed in.
void signIn()
{
    Photog p;
    p.id = 10086;
    p.sessionToken = QStringLiteral("t");
    QVERIFY(Session::instance().signIn(p));
}

enum class Ending
{
    RunEnds, // the program ends while the request is out
    Lost,    // the connection drops once the request was read
    Done,
    Refused,
};

} // namespace

Q_DECLARE_METATYPE(Ending)

class TestWithdrawKeeper : public QObject
{
    Q_OBJECT

    ServiceFixture f;
    std::unique_ptr<FakeClock> clock;

    WithdrawKeeper &keeper() { return WithdrawKeeper::instance(); }
    // A page of the wallet read now: o1 as `statusWithdraw` says.
    void pageRead(const WithdrawKeeper::Read &read, int statusWithdraw)
    {
        keeper().observe(read, {*ProjectOrder::fromJson(projectOrder("o2")), order(statusWithdraw)});
    }

private slots:
    void init()
    {
        clock = std::make_unique<FakeClock>();
        clock->install();
        QVERIFY(f.start());
    }
    void cleanup()
    {
        f.stop(); // the store's end forgets every order
        clock.reset();
    }

    // Pressed again while out and once taken: nothing more is sent. The
    // taking is told once, to the rows and to the figures.
    void oneRequestWhileOutAndAfterItWasTaken()
    {
        f.service->on("POST", kWithdraw, FakeService::held(FakeService::ok(true)));
        QSignalSpy withdrawn(&keeper(), &WithdrawKeeper::withdrawn);
        auto first = launch(keeper().withdraw(order(), 1));
        QVERIFY(f.service->waitForRequests(kWithdraw, 1));
        QCOMPARE(keeper().state("o1"), State::Out);
        QCOMPARE(await(keeper().withdraw(order(), 2)).outcome, Outcome::Blocked);
        QVERIFY(f.service->release(kWithdraw));
        QVERIFY(spinUntil([&] { return first->has_value(); }));
        QCOMPARE(first->value().outcome, Outcome::Done);
        QCOMPARE(keeper().state("o1"), State::Done);
        QCOMPARE(await(keeper().withdraw(order(), 1)).outcome, Outcome::Blocked);
        QCOMPARE(f.service->count(kWithdraw), 1);
        QCOMPARE(withdrawn.size(), 1);
        QCOMPARE(withdrawn.constFirst().constFirst().toString(), QStringLiteral("o1"));
    }

    // The connection drops once the request was read: the service may pay
    // it yet. Its orders are read at once; a later read (a page of the
    // wallet) settles it only as the rules say.
    void aLostReplyWaitsForTheOrdersToTell_data()
    {
        QTest::addColumn<int>("lookedUp");   // o1 as read at once; -1 the read fails
        QTest::addColumn<qint64>("laterMs"); // when the later read is sent, after that
        QTest::addColumn<int>("later");      // o1 as the later read shows it
        QTest::addColumn<State>("state");
        const qint64 wait = WithdrawKeeper::kConfirmAfter.count();
        QTest::newRow("paid at once") << 1 << qint64(0) << 0 << State::Done;
        QTest::newRow("unpaid, paid later") << 0 << qint64(1000) << 1 << State::Done;
        QTest::newRow("unpaid, again too soon") << 0 << wait - 1 << 0 << State::Unconfirmed;
        // A request held 25 s by a proxy still lands after this: two reads
        // 15 s apart tell nothing of it.
        QTest::newRow("unpaid, again 15 s later") << 0 << qint64(15'000) << 0 << State::Unconfirmed;
        QTest::newRow("unpaid, again after the wait") << 0 << wait << 0 << State::Free;
        QTest::newRow("not told, then unpaid: the wait starts") << -1 << wait << 0 << State::Unconfirmed;
    }
    void aLostReplyWaitsForTheOrdersToTell()
    {
        QFETCH(int, lookedUp);
        QFETCH(qint64, laterMs);
        QFETCH(int, later);
        QFETCH(State, state);
        f.service->on("POST", kWithdraw, FakeService::hangUp());
        f.service->on("POST", kList, lookup(lookedUp));
        const WithdrawKeeper::Reply reply = await(keeper().withdraw(order(), 1));
        QCOMPARE(reply.outcome, lookedUp == 1 ? Outcome::Done : Outcome::Unsettled);
        QCOMPARE(f.service->count(kList), 1);
        const QJsonObject body = f.service->requests(kList).constFirst().json();
        QCOMPARE(body.value("startTime").toInteger(), 1702450000000 - 60'000);
        QCOMPARE(body.value("endTime").toInteger(), 1702450000000 + 60'000);

        if (lookedUp != 1) {
            clock->advance(std::chrono::milliseconds(laterMs));
            pageRead(keeper().beginRead(), later);
        }
        QCOMPARE(keeper().state("o1"), state);
        // Free again only when the reads agreed; otherwise nothing more goes out.
        const Outcome again = await(keeper().withdraw(order(), 1)).outcome;
        QCOMPARE(again == Outcome::Blocked, state != State::Free);
        QCOMPARE(f.service->count(kWithdraw), state == State::Free ? 2 : 1);
    }

    // Reads sent while the request was out tell nothing of it, however they
    // read and whenever their replies come.
    void readsSentWhileOutDoNotCount()
    {
        f.service->on("POST", kWithdraw, FakeService::held(FakeService::ok(true)));
        f.service->on("POST", kList, lookup(-1));
        auto sending = launch(keeper().withdraw(order(), 1));
        QVERIFY(f.service->waitForRequests(kWithdraw, 1));
        const WithdrawKeeper::Read early = keeper().beginRead();
        const WithdrawKeeper::Read later = keeper().beginRead();
        // No reply in time: the look-up fails, so nothing is known.
        clock->advance(HttpClient::kTimeout);
        QVERIFY(spinUntil([&] { return sending->has_value(); }));
        QCOMPARE(sending->value().outcome, Outcome::Unsettled);
        QCOMPARE(keeper().state("o1"), State::Unconfirmed);

        pageRead(early, 1);
        QCOMPARE(keeper().state("o1"), State::Unconfirmed);
        pageRead(early, 0);
        clock->advance(WithdrawKeeper::kConfirmAfter);
        pageRead(later, 0);
        QCOMPARE(keeper().state("o1"), State::Unconfirmed);
        // A read sent after it can start the wait, but not end it at once.
        pageRead(keeper().beginRead(), 0);
        QVERIFY(!keeper().mayRecheck("o1"));
        QCOMPARE(keeper().state("o1"), State::Unconfirmed);
        QCOMPARE(f.service->count(kWithdraw), 1);
    }

    // The order is on disk before its request leaves, so a run that ends
    // then (a crash, a close) leaves it for the next; it leaves the store
    // once the service told. The next run takes it as not known and reads it
    // again at once; nothing goes out for it until a read settles it.
    void whatIsNotKnownOutlivesTheRun_data()
    {
        QTest::addColumn<Ending>("ending");
        QTest::addColumn<bool>("kept");
        QTest::newRow("the run ends with the request out") << Ending::RunEnds << true;
        QTest::newRow("the reply is lost") << Ending::Lost << true;
        QTest::newRow("paid") << Ending::Done << false;
        QTest::newRow("refused") << Ending::Refused << false;
    }
    void whatIsNotKnownOutlivesTheRun()
    {
        QFETCH(Ending, ending);
        QFETCH(bool, kept);
        signIn();
        QStringList onDiskWhenSent;
        f.service->setHandler([&](const FakeService::Recorded &r) -> std::optional<FakeService::Reply> {
            if (r.path == kWithdraw)
                onDiskWhenSent = keptOnDisk();
            return std::nullopt;
        });
        switch (ending) {
        case Ending::RunEnds:
            f.service->on("POST", kWithdraw, FakeService::held(FakeService::ok(true)));
            break;
        case Ending::Lost:
            f.service->on("POST", kWithdraw, FakeService::hangUp());
            break;
        case Ending::Done:
            f.service->on("POST", kWithdraw, FakeService::ok(true));
            break;
        case Ending::Refused:
            f.service->on("POST", kWithdraw, FakeService::envelope("0005", "该订单已收账"));
            break;
        }
        f.service->on("POST", kList, lookup(0));
        auto sending = launch(keeper().withdraw(order(), 1));
        QVERIFY(f.service->waitForRequests(kWithdraw, 1));
        QCOMPARE(onDiskWhenSent, QStringList{"o1"});
        if (ending == Ending::RunEnds) {
            keeper().reset(); // the run is gone; its connection goes with it
            HttpClient::abortAll();
        }
        QVERIFY(spinUntil([&] { return sending->has_value(); }));
        QVERIFY(waitForQuiet(f.service.get()));
        QCOMPARE(KvStore::instance().value(WithdrawKeeper::kStoreKey).toArray().size(), kept ? 1 : 0);

        // The next run on the same store.
        QVERIFY(KvStore::instance().flush());
        keeper().reset();
        QVERIFY(KvStore::instance().open(KvStore::instance().path()));
        const int reads = f.service->count(kList);
        keeper().resume();
        QCOMPARE(keeper().state("o1"), kept ? State::Unconfirmed : State::Free);
        QCOMPARE(keeper().unknownCount(), kept ? 1 : 0);
        // Read again at once when kept.
        if (kept)
            QVERIFY(f.service->waitForRequests(kList, reads + 1));
        QVERIFY(waitForQuiet(f.service.get()));
        QCOMPARE(f.service->count(kList) - reads, kept ? 1 : 0);
        if (kept) {
            QCOMPARE(await(keeper().withdraw(order(), 1)).outcome, Outcome::Blocked);
            QCOMPARE(f.service->count(kWithdraw), 1);
        }
    }

    // While an outcome is not known, the order is read again every
    // kRecheckEvery by itself: a read that shows it paid settles it (and is
    // told once); unpaid reads free it only once they span kConfirmAfter.
    // Nothing is read for a photographer who signed out.
    void readAgainByItselfUntilTold_data()
    {
        QTest::addColumn<int>("paidAtTick"); // the service shows it paid from this tick on; 0: never
        QTest::addColumn<bool>("signOut");   // signed out after the loss
        QTest::addColumn<int>("settledAt");  // the tick whose read settles it; 0: none within six
        QTest::addColumn<State>("state");
        QTest::newRow("paid a minute later") << 2 << false << 2 << State::Done;
        QTest::newRow("never paid: free once the reads span two minutes") << 0 << false << 4 << State::Free;
        QTest::newRow("signed out: nothing is read") << 2 << true << 0 << State::Unconfirmed;
    }
    void readAgainByItselfUntilTold()
    {
        QFETCH(int, paidAtTick);
        QFETCH(bool, signOut);
        QFETCH(int, settledAt);
        QFETCH(State, state);
        signIn();
        int tick = 0;
        f.service->on("POST", kWithdraw, FakeService::hangUp());
        f.service->setHandler([&](const FakeService::Recorded &r) -> std::optional<FakeService::Reply> {
            if (r.path != kList)
                return std::nullopt;
            return lookup(paidAtTick > 0 && tick >= paidAtTick ? 1 : 0);
        });
        QSignalSpy withdrawn(&keeper(), &WithdrawKeeper::withdrawn);
        QCOMPARE(await(keeper().withdraw(order(), 1)).outcome, Outcome::Unsettled);
        QCOMPARE(f.service->count(kList), 1); // at once, unpaid
        if (signOut)
            Session::instance().signOut();
        for (tick = 1; tick <= 6; ++tick) {
            const int reads = f.service->count(kList);
            clock->advance(WithdrawKeeper::kRecheckEvery);
            const bool readsNow = !signOut && (settledAt == 0 || tick <= settledAt);
            if (readsNow)
                QVERIFY(f.service->waitForRequests(kList, reads + 1));
            QVERIFY(waitForQuiet(f.service.get()));
            QCOMPARE(f.service->count(kList), reads + (readsNow ? 1 : 0));
            QCOMPARE(keeper().state("o1"), settledAt > 0 && tick >= settledAt ? state : State::Unconfirmed);
        }
        QCOMPARE(keeper().state("o1"), state);
        QCOMPARE(withdrawn.size(), state == State::Done ? 1 : 0);
        QCOMPARE(KvStore::instance().value(WithdrawKeeper::kStoreKey).toArray().isEmpty(), state != State::Unconfirmed);
        QCOMPARE(f.service->count(kWithdraw), 1);
    }

    // A damaged store gives no order to read and no crash: the entries that
    // do not read are passed over, and at most kMaxKept are taken.
    void aDamagedStoreIsPassedOver()
    {
        signIn();
        QJsonArray kept{QJsonValue(12), QJsonObject{{"orderId", 5}, {"payTime", 1}, {"photogId", 10086}},
                        QJsonObject{{"orderId", "x"}, {"payTime", 1e300}, {"photogId", 10086}},
                        QJsonObject{{"orderId", "y"}, {"payTime", "1"}, {"photogId", 10086}},
                        QJsonObject{{"orderId", ""}, {"payTime", 1}, {"photogId", 10086}}};
        for (int i = 0; i < WithdrawKeeper::kMaxKept + 5; ++i)
            kept.append(QJsonObject{{"orderId", QStringLiteral("k%1").arg(i)}, {"payTime", 1}, {"photogId", 10086}});
        KvStore::instance().setValue(WithdrawKeeper::kStoreKey, kept);
        f.service->on("POST", kList, lookup(-1));
        keeper().resume();
        QCOMPARE(keeper().unknownCount(), WithdrawKeeper::kMaxKept);
        for (const char *id : {"x", "y", "5", ""})
            QCOMPARE(keeper().state(id), State::Free);
        QCOMPARE(keeper().state(QStringLiteral("k%1").arg(WithdrawKeeper::kMaxKept - 1)), State::Unconfirmed);
        QCOMPARE(keeper().state(QStringLiteral("k%1").arg(WithdrawKeeper::kMaxKept)), State::Free);
        QVERIFY(waitForQuiet(f.service.get()));
    }
};

QTEST_GUILESS_MAIN(TestWithdrawKeeper)
#include "tst_withdraw_keeper.moc"
