// The program's one keeper of withdrawals: an order goes out once while its
// request is out or after it was taken, and after a lost reply it waits for
// the orders to tell, an unpaid read counting only when a second one, made
// minutes after it, agrees. What is not known is kept in the store before the
// request leaves (or the request is not sent), taken again by the next run,
// looked up by itself however the service's list filters, until it lapses.

#include "business_samples.h"
#include "fake_clock.h"
#include "platform/kv_store.h"
#include "service/http_client.h"
#include "service/lost_answers.h"
#include "service/project_order_service.h"
#include "service/session.h"
#include "service/withdraw_keeper.h"
#include "service_fixture.h"

#include <QDir>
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

constexpr qint64 kPayTime = 1702450000000;

// A stand-in of the service's order list: `orders` in its order, the time
// filter on `filterKey` of each (a key the program never reads), paged.
struct OrderList
{
    QJsonArray orders;
    QString filterKey = QStringLiteral("payTime");

    [[nodiscard]] FakeService::Reply page(const FakeService::Recorded &r) const
    {
        const QJsonObject body = r.json();
        QJsonArray matching;
        for (const QJsonValue &v : orders) {
            const qint64 at = v.toObject().value(filterKey).toString().toLongLong();
            if ((body.contains("startTime") && at < body.value("startTime").toInteger()) ||
                (body.contains("endTime") && at > body.value("endTime").toInteger()))
                continue;
            matching.append(v);
        }
        return FakeService::pageOf(r, matching);
    }
};

// `n` orders of others paid in the same minute as o1.
QJsonArray others(int n)
{
    QJsonArray out;
    for (int i = 0; i < n; ++i)
        out.append(with(projectOrder(QStringLiteral("x%1").arg(i)), "payTime", QString::number(kPayTime + i)));
    return out;
}

// What the store's file on disk holds now as not known.
QStringList keptOnDisk()
{
    QFile file(KvStore::instance().path());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList ids;
    const QJsonValue kept = QJsonDocument::fromJson(file.readAll()).object().value(LostAnswers::kStoreKey);
    for (const LostAnswers::Entry &e : LostAnswers::readFrom(kept)) {
        if (e.kind == LostAnswers::Kind::Withdrawal)
            ids << e.key;
    }
    return ids;
}

// The orders the store keeps as not known, in memory.
QStringList keptInStore()
{
    QStringList ids;
    for (const LostAnswers::Entry &e : LostAnswers::readFrom(KvStore::instance().value(LostAnswers::kStoreKey))) {
        if (e.kind == LostAnswers::Kind::Withdrawal)
            ids << e.key;
    }
    return ids;
}

// The photographer whose orders these are, signed in.
void signIn()
{
    Photog p;
    p.id = 10086;
    p.sessionToken = QStringLiteral("t");
    QVERIFY(await(Session::instance().signIn(p)));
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
        // Within a day of its payment first, whatever time the service filters by.
        const QJsonObject body = f.service->requests(kList).constFirst().json();
        QCOMPARE(body.value("startTime").toInteger(), kPayTime - WithdrawKeeper::kLookupMarginMs);
        QCOMPARE(body.value("endTime").toInteger(), kPayTime + WithdrawKeeper::kLookupMarginMs);
        QCOMPARE(body.value("size").toInt(), WithdrawKeeper::kLookupSize);

        if (lookedUp != 1) {
            clock->advance(std::chrono::milliseconds(laterMs));
            pageRead(keeper().beginRead(), later);
        }
        QCOMPARE(keeper().state("o1"), state);
        // Freed by reads, it remembers the request whose outcome was never told.
        QCOMPARE(keeper().earlierUnknown("o1").has_value(), state == State::Free);
        // Free again only when the reads agreed; otherwise nothing more goes out.
        const Outcome again = await(keeper().withdraw(order(), 1)).outcome;
        QCOMPARE(again == Outcome::Blocked, state != State::Free);
        QCOMPARE(f.service->count(kWithdraw), state == State::Free ? 2 : 1);
        // Sent again, the earlier request has been told of: nothing repeats it.
        if (state == State::Free)
            QVERIFY(!keeper().earlierUnknown("o1"));
    }

    // A store that cannot keep the order as on its way (a folder where its
    // file should be, a folder nobody can write in, as many kept as it may
    // hold) sends nothing: after a crash the order would read free and go
    // out again. Why is said.
    void aStoreThatCannotKeepTheOrderSendsNothing_data()
    {
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("why");
        QTest::newRow("a folder where the file should be") << "folder in place"
                                                           << "文件夹";
        QTest::newRow("a folder nobody can write in") << "read-only"
                                                      << "无法保存";
        QTest::newRow("as many kept as it may hold") << "full"
                                                     << "过多";
    }
    void aStoreThatCannotKeepTheOrderSendsNothing()
    {
        QFETCH(QString, store);
        QFETCH(QString, why);
        signIn();
        f.service->on("POST", kWithdraw, FakeService::ok(true));
        f.service->on("POST", kList, lookup(-1));
        KvStore &kv = KvStore::instance();
        if (store == QLatin1String("folder in place")) {
            QVERIFY(kv.flush());
            QVERIFY(QFile::remove(kv.path()));
            QVERIFY(QDir().mkpath(kv.path()));
        } else if (store == QLatin1String("read-only")) {
            kv.open(QStringLiteral("/sys/class/qyc-store.json")); // sysfs takes no file, from root either
        } else {
            QJsonArray kept;
            for (int i = 0; i < WithdrawKeeper::kMaxKept; ++i)
                kept.append(QJsonObject{{"orderId", QStringLiteral("k%1").arg(i)},
                                        {"payTime", kPayTime},
                                        {"photogId", 10086},
                                        {"sentAt", clock->nowMs()}});
            kv.setValue(WithdrawKeeper::kStoreKey, kept);
            keeper().resume();
            QVERIFY(waitForQuiet(f.service.get()));
        }
        const int unknown = keeper().unknownCount();
        const WithdrawKeeper::Reply reply = await(keeper().withdraw(order(), 1));
        QCOMPARE(reply.outcome, Outcome::Unkept);
        QVERIFY2((reply.message + reply.detail).contains(why), qPrintable(reply.message + reply.detail));
        QCOMPARE(f.service->count(kWithdraw), 0);
        QCOMPARE(keeper().state("o1"), State::Free);
        QCOMPARE(keeper().unknownCount(), unknown);
        QVERIFY(!keeper().sentAt("o1"));
    }

    // The store could not be written, and now can: the next try sends, once.
    // The refusal said what the system said and where, apart from its sentence.
    void aStoreThatRecoversLetsTheNextTrySend()
    {
        signIn();
        f.service->on("POST", kWithdraw, FakeService::ok(true));
        KvStore &kv = KvStore::instance();
        QVERIFY(kv.flush());
        QVERIFY(QFile::remove(kv.path()));
        QVERIFY(QDir().mkpath(kv.path()));
        const WithdrawKeeper::Reply refused = await(keeper().withdraw(order(), 1));
        QCOMPARE(refused.outcome, Outcome::Unkept);
        QVERIFY2(refused.detail.contains(kv.path()), qPrintable(refused.detail));
        QVERIFY(!refused.message.contains(kv.path()));
        QCOMPARE(f.service->count(kWithdraw), 0);

        QVERIFY(QDir().rmdir(kv.path()));
        const WithdrawKeeper::Reply sent = await(keeper().withdraw(order(), 1));
        QCOMPARE(sent.outcome, Outcome::Done);
        QCOMPARE(f.service->count(kWithdraw), 1);
    }

    // The look-up pages through the orders near the payment and now, then
    // through the newest, within a bound of pages each, and finds the order
    // whatever time the service's filter goes by and however many orders
    // share its minute; an order it cannot find, or a page that fails, tells
    // nothing. The requests are counted.
    void theLookUpFindsTheOrderWhateverTheFilter_data()
    {
        QTest::addColumn<QJsonArray>("orders");
        QTest::addColumn<QString>("filterKey");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QList<int>>("pages"); // pageNum of each read; negative: sent without a time
        QTest::addColumn<State>("state");
        const QJsonObject paid = with(projectOrder("o1"), "statusWithdraw", 1);
        QJsonArray crowded = others(150);
        crowded.insert(120, paid);
        QTest::newRow("150 orders paid that minute")
            << crowded << "payTime" << false << QList<int>{1, 2} << State::Done;
        // The service goes by when the client placed the order, a week before paying.
        QJsonArray placed;
        QJsonArray plain = others(3);
        plain.append(paid);
        for (const QJsonValue &v : std::as_const(plain)) {
            const qint64 payTime = v.toObject().value("payTime").toString().toLongLong();
            placed.append(with(v.toObject(), "createTime", QString::number(payTime - 7 * 86'400'000LL)));
        }
        QTest::newRow("the filter goes by another time")
            << placed << "createTime" << false << QList<int>{1, 1, -1} << State::Done;
        QTest::newRow("the order is not there")
            << others(150) << "payTime" << false << QList<int>{1, 2, 1, -1, -2} << State::Unconfirmed;
        QTest::newRow("a page fails") << crowded << "payTime" << true << QList<int>{1} << State::Unconfirmed;
    }
    void theLookUpFindsTheOrderWhateverTheFilter()
    {
        QFETCH(QJsonArray, orders);
        QFETCH(QString, filterKey);
        QFETCH(bool, fails);
        QFETCH(QList<int>, pages);
        QFETCH(State, state);
        const OrderList list{orders, filterKey};
        f.service->on("POST", kWithdraw, FakeService::hangUp());
        f.service->setHandler([&](const FakeService::Recorded &r) -> std::optional<FakeService::Reply> {
            if (r.path != kList)
                return std::nullopt;
            return fails ? FakeService::status(500) : list.page(r);
        });
        const WithdrawKeeper::Reply reply = await(keeper().withdraw(order(), 1));
        QCOMPARE(reply.outcome, state == State::Done ? Outcome::Done : Outcome::Unsettled);
        QCOMPARE(keeper().state("o1"), state);
        QList<int> sent;
        for (const FakeService::Recorded &r : f.service->requests(kList)) {
            const QJsonObject body = r.json();
            QCOMPARE(body.value("size").toInt(), WithdrawKeeper::kLookupSize);
            sent << body.value("pageNum").toInt() * (body.contains("startTime") ? 1 : -1);
        }
        QCOMPARE(sent, pages);
        QCOMPARE(f.service->count(kWithdraw), 1);
    }

    // Two orders whose replies were lost: one paid a month ago in a busy
    // studio (three hundred orders paid since), one an hour ago. A pass of
    // the look-up reads the days around each payment and around now once
    // for both, and finds both.
    void onePassLooksForEveryOrder()
    {
        signIn();
        constexpr qint64 kDay = 86'400'000;
        const qint64 now = kPayTime + 30 * kDay;
        clock->setNow(now);
        const QJsonObject o5 = with(projectOrder("o5"), "payTime", QString::number(now - 3'600'000));
        QJsonArray orders;
        for (int i = 0; i < 300; ++i) {
            const qint64 at = kPayTime + 2 * kDay + i * (27 * kDay / 300);
            orders.append(with(projectOrder(QStringLiteral("x%1").arg(i)), "payTime", QString::number(at)));
        }
        orders.append(with(projectOrder("o1"), "statusWithdraw", 1));
        orders.append(with(o5, "statusWithdraw", 1));
        const OrderList list{orders};
        bool down = true;
        f.service->on("POST", kWithdraw, FakeService::hangUp());
        f.service->setHandler([&](const FakeService::Recorded &r) -> std::optional<FakeService::Reply> {
            if (r.path != kList)
                return std::nullopt;
            return down ? FakeService::status(500) : list.page(r);
        });
        QCOMPARE(await(keeper().withdraw(order(), 1)).outcome, Outcome::Unsettled);
        QCOMPARE(await(keeper().withdraw(*ProjectOrder::fromJson(o5), 1)).outcome, Outcome::Unsettled);
        const int reads = f.service->count(kList);
        QCOMPARE(reads, 2); // one failed read at each loss

        down = false;
        clock->advance(WithdrawKeeper::kRecheckEvery);
        QVERIFY(spinUntil([&] { return keeper().state("o1") == State::Done && keeper().state("o5") == State::Done; }));
        QVERIFY(waitForQuiet(f.service.get()));
        // The days around o1's payment, then those around o5's and now together.
        QCOMPARE(f.service->count(kList) - reads, 2);
        QCOMPARE(f.service->count(kWithdraw), 2);
    }

    // An order the look-ups never find is read again by itself only until
    // kGiveUpAfter after its request: then it lapses, is no longer read but
    // when the photographer asks or the program starts, and still follows
    // what any read shows of it. Nothing more goes out for it.
    void anOrderNotFoundLapses()
    {
        signIn();
        f.service->on("POST", kWithdraw, FakeService::hangUp());
        f.service->on("POST", kList, FakeService::ok(QJsonObject{{"total", 0}, {"list", QJsonArray()}}));
        const qint64 sent = clock->nowMs();
        QCOMPARE(await(keeper().withdraw(order(), 1)).outcome, Outcome::Unsettled);
        QCOMPARE(f.service->count(kList), 3); // near the payment, near now, then the newest
        const int ticks = int(WithdrawKeeper::kGiveUpAfter / WithdrawKeeper::kRecheckEvery);
        for (int tick = 1; tick <= ticks + 4; ++tick) {
            clock->advance(WithdrawKeeper::kRecheckEvery);
            QVERIFY(waitForQuiet(f.service.get()));
            QCOMPARE(keeper().state("o1"), tick < ticks ? State::Unconfirmed : State::Lapsed);
        }
        // Read at each tick before it lapsed, three pages a time; none after.
        QCOMPARE(f.service->count(kList), 3 * ticks);
        QCOMPARE(keeper().sentAt("o1"), std::optional<qint64>(sent));
        QCOMPARE(keeper().unknownCount(), 1);
        QCOMPARE(keptOnDisk(), QStringList{"o1"});
        QCOMPARE(await(keeper().withdraw(order(), 1)).outcome, Outcome::Blocked);

        // The photographer asks: it is looked up once.
        QVERIFY(keeper().mayRecheck("o1"));
        QCOMPARE(await(keeper().recheck(order())), State::Lapsed);
        QCOMPARE(f.service->count(kList), 3 * ticks + 3);
        // The next run takes it as lapsed, looks it up once, then leaves it.
        QVERIFY(KvStore::instance().flush());
        keeper().reset();
        keeper().resume();
        QCOMPARE(keeper().state("o1"), State::Lapsed);
        QVERIFY(waitForQuiet(f.service.get()));
        clock->advance(WithdrawKeeper::kRecheckEvery * 4);
        QVERIFY(waitForQuiet(f.service.get()));
        QCOMPARE(f.service->count(kList), 3 * ticks + 6);
        // A page that shows it paid still settles it.
        pageRead(keeper().beginRead(), 1);
        QCOMPARE(keeper().state("o1"), State::Done);
        QCOMPARE(f.service->count(kWithdraw), 1);
    }

    // Past kMaxKept, the store keeps the signed-in photographer's orders
    // first, then the oldest; the order a request is about to go out for is
    // among them before it goes.
    void theSignedInPhotographersAndTheOldestAreKeptFirst()
    {
        QJsonArray theirs;
        for (int i = 0; i < WithdrawKeeper::kMaxKept; ++i)
            theirs.append(QJsonObject{{"orderId", QStringLiteral("k%1").arg(i)},
                                      {"payTime", kPayTime},
                                      {"photogId", 7},
                                      {"sentAt", 1000 + (i * 37) % WithdrawKeeper::kMaxKept}});
        KvStore::instance().setValue(WithdrawKeeper::kStoreKey, theirs);
        signIn();
        keeper().resume();
        QCOMPARE(keeper().unknownCount(), 0); // another photographer's: not read
        f.service->on("POST", kWithdraw, FakeService::held(FakeService::ok(true)));
        QStringList onDiskWhenSent;
        f.service->setHandler([&](const FakeService::Recorded &r) -> std::optional<FakeService::Reply> {
            if (r.path == kWithdraw)
                onDiskWhenSent = keptOnDisk();
            return std::nullopt;
        });
        auto sending = launch(keeper().withdraw(order(), 1));
        QVERIFY(f.service->waitForRequests(kWithdraw, 1));
        QStringList expected{"o1"};
        for (int sentAt = 1000; sentAt < 1000 + WithdrawKeeper::kMaxKept - 1; ++sentAt) {
            for (int i = 0; i < WithdrawKeeper::kMaxKept; ++i) {
                if (1000 + (i * 37) % WithdrawKeeper::kMaxKept == sentAt)
                    expected << QStringLiteral("k%1").arg(i);
            }
        }
        QCOMPARE(onDiskWhenSent, expected);
        QVERIFY(f.service->release(kWithdraw));
        QVERIFY(spinUntil([&] { return sending->has_value(); }));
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
        QCOMPARE(keptInStore().size(), kept ? 1 : 0);

        // The next run on the same store.
        QVERIFY(KvStore::instance().flush());
        keeper().reset();
        QVERIFY(KvStore::instance().open(KvStore::instance().path()));
        LostAnswers::instance().reset(); // taken from the store again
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
        QCOMPARE(keptInStore().isEmpty(), state != State::Unconfirmed);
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
