// The program's one keeper of withdrawals: an order goes out once while its
// request is out or after it was taken, and after a lost reply it waits for
// the orders to tell, an unpaid read counting only when a second one, made
// well after it, agrees.

#include "business_samples.h"
#include "event_log.h"
#include "fake_clock.h"
#include "service/http_client.h"
#include "service/project_order_service.h"
#include "service/withdraw_keeper.h"
#include "service_fixture.h"

#include <QSignalSpy>
#include <QTest>

using Samples::projectOrder;
using Samples::with;
using State = WithdrawKeeper::State;
using Outcome = WithdrawKeeper::Outcome;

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

} // namespace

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
        EventLog updated(Events::photogUpdated);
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
        QCOMPARE(updated.args.size(), 1);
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
};

QTEST_GUILESS_MAIN(TestWithdrawKeeper)
#include "tst_withdraw_keeper.moc"
