/*
 * Tests the request layer under the services, and then the rules that reduce a reply to a value.
 * TestBaseService sends real HTTP over the loopback interface to a FakeService, with a FakeClock
 * in place of waiting. A test registers replies, runs a call, then checks both the code the caller
 * gets and how many requests arrived. In these tests "-1" stands for a network failure and "9999"
 * for an answer that cannot be used. TestResult needs no server: it passes hand-built replies to
 * Reduce. The main function runs both classes.
 */
#include "fake_clock.h"
#include "fake_service.h"
#include "service/base_service.h"
#include "service/session.h"
#include "test_env.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <algorithm>

namespace {

// The id and the token come back in the header test as gid "42" and sessiontoken "tok-42".
Photog samplePhotog()
{
    Photog p;
    p.id = 42;
    p.sessionToken = QStringLiteral("tok-42");
    p.mobileNum = QStringLiteral("13800138000");
    p.nickname = QStringLiteral("n");
    p.wallet.photogId = 42;
    return p;
}

using Json = std::shared_ptr<std::optional<QJsonObject>>;

} // namespace

// Every test and every data row gets a fresh environment, server and clock from init, so
// registered replies, request counts and the sign-in do not carry over.
class TestBaseService : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<FakeService> service;
    std::unique_ptr<FakeClock> clock;

    // Each time an attempt meets silence, moves the clock past the time-out,
    // until the call ends. The attempt's timers run by the time its request
    // arrives; an answered attempt is left to its answer.
    bool finishWithTimeouts(const Json &result)
    {
        // Remembers how many silences were already answered with a jump of the clock, so one
        // silent attempt is timed out once. With two silent attempts the count goes 0, 1, 2 and
        // the clock jumps twice; without it, every turn of the loop would jump again and could
        // time out a resend that was about to be answered.
        int silenced = 0;
        return spinUntil([&] {
            if (service->silencedCount() > silenced) {
                silenced = service->silencedCount();
                // The extra millisecond puts the clock past the time-out, not just on it.
                clock->advance(HttpClient::kTimeout + std::chrono::milliseconds(1));
            }
            return result->has_value();
        });
    }

    // Points the program at 127.0.0.1:<a port nobody listens on>.
    static quint16 refusingPort()
    {
        // Port 0 lets the system choose a free port. Closing the probe leaves that port without a
        // listener, and the number is returned so that a test can start a server there later. A
        // result of 0 means that listening failed, and callers check for it.
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            return 0;
        const quint16 port = probe.serverPort();
        probe.close();
        AppSettings s = AppSettings::instance();
        s.apiBaseUrl = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
        AppSettings::setInstance(s);
        return port;
    }

    // The arguments are taken by value, so the coroutine frame owns them while it is suspended.
    // Any verb other than "GET" is sent as a POST.
    static QCoro::Task<QJsonObject> send(QByteArray verb, QString path)
    {
        if (verb == "GET")
            co_return co_await BaseService::getData(path);
        // A named body keeps the braced list out of the awaited expression, which g++ 12 cannot
        // compile.
        const QJsonObject body{{QStringLiteral("title"), QStringLiteral("婚纱")}};
        co_return co_await BaseService::postData(path, body);
    }

    // Valid only once the call has ended: before that the optional is empty and must not be
    // dereferenced.
    QString code(const Json &r) const { return (*r)->value(QStringLiteral("code")).toString(); }

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        // The server has to be listening before useService can point the program at it.
        service = std::make_unique<FakeService>();
        QVERIFY(service->start());
        env->useService(*service);
        // This is the version the header test expects to see sent.
        env->writeVersionKeys(QStringLiteral("321"));
        clock = std::make_unique<FakeClock>();
        clock->install();
    }
    void cleanup()
    {
        // The reverse of init: the clock and the server go before the environment they were set up
        // in.
        clock.reset();
        service.reset();
        env.reset();
    }

    // The same path is asked twice, once signed out and once signed in, so the two recorded
    // requests differ only by the session.
    void headersBeforeAndAfterSignIn()
    {
        service->on("GET", QStringLiteral("/x"), FakeService::ok());
        await(BaseService::getData(QStringLiteral("/x")));
        QVERIFY(await(Session::instance().signIn(samplePhotog())));
        await(BaseService::getData(QStringLiteral("/x")));

        const auto reqs = service->requests(QStringLiteral("/x"));
        QCOMPARE(reqs.size(), 2);
        const QList<QByteArray> names{"version", "platform", "gid", "sessiontoken"};
        for (const auto &r : reqs) {
            // The four headers are present, in this order.
            QList<QByteArray> seen;
            // Header names are compared in lower case because HTTP ignores their case. Collecting
            // them as a list checks more than presence: a missing, repeated or reordered header
            // makes the list differ.
            for (const auto &[k, v] : r.headers) {
                if (names.contains(k.toLower()))
                    seen << k.toLower();
            }
            QCOMPARE(seen, names);
            QCOMPARE(r.header("version"), QByteArray("321"));
            QCOMPARE(r.header("platform"), QByteArray("windows"));
        }
        // The list above has shown that the header is there, so an empty value here means it was
        // sent empty, not left out.
        QCOMPARE(reqs[0].header("gid"), QByteArray());
        QCOMPARE(reqs[0].header("sessiontoken"), QByteArray());
        QCOMPARE(reqs[1].header("gid"), QByteArray("42"));
        QCOMPARE(reqs[1].header("sessiontoken"), QByteArray("tok-42"));
    }

    // The keyword holds the characters a query gives a meaning to. Unescaped, the "&" would split
    // it into two items and the "+" could be read as a space.
    void queryValuesGoOutAsTextInTheirOrder()
    {
        service->on("GET", QStringLiteral("/q"), FakeService::ok());
        await(
            BaseService::getData(QStringLiteral("/q"), {{QStringLiteral("offset"), 0},
                                                        {QStringLiteral("limit"), 20},
                                                        {QStringLiteral("on"), true},
                                                        {QStringLiteral("keyword"), QStringLiteral("a+b&c=d 婚纱")}}));
        // If no request arrived, value(0) gives an empty record, so the comparisons fail instead
        // of the index going out of range.
        const auto r = service->requests(QStringLiteral("/q")).value(0);
        QCOMPARE(r.queryValue(QStringLiteral("offset")), QStringLiteral("0"));
        QCOMPARE(r.queryValue(QStringLiteral("limit")), QStringLiteral("20"));
        QCOMPARE(r.queryValue(QStringLiteral("on")), QStringLiteral("true"));
        QCOMPARE(r.queryValue(QStringLiteral("keyword")), QStringLiteral("a+b&c=d 婚纱"));
        QStringList keys;
        for (const auto &[key, value] : r.query.queryItems())
            keys << key;
        QCOMPARE(keys, (QStringList{"offset", "limit", "on", "keyword"})); // as listed, not sorted
    }

    // The ids are one text, "1,2", and must reach the server as that text, not as a JSON array.
    void postSendsJsonBody()
    {
        service->on("POST", QStringLiteral("/p"), FakeService::ok(7));
        const QJsonObject reply =
            await(BaseService::postData(QStringLiteral("/p"), {{QStringLiteral("ids"), QStringLiteral("1,2")}}));
        QCOMPARE(reply.value(QStringLiteral("data")).toInt(), 7);
        const auto r = service->requests(QStringLiteral("/p")).value(0);
        QCOMPARE(r.method, QByteArray("POST"));
        // Only the start is compared, so a charset after the type is allowed.
        QVERIFY(r.header("Content-Type").startsWith("application/json"));
        QCOMPARE(r.json().value(QStringLiteral("ids")).toString(), QStringLiteral("1,2"));
    }

    // A first attempt without an answer, then what the second attempt gets.
    void getResendsOnceAfterTimeout_data()
    {
        QTest::addColumn<FakeService::Reply>("second");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("attempts");
        // A 500 is an answer, so the call ends with "9999". Silence and 504 count as no answer,
        // and with the one resend used up they end with "-1".
        QTest::newRow("then 500") << FakeService::status(500) << QStringLiteral("9999") << 2;
        QTest::newRow("then silence") << FakeService::silence() << QStringLiteral("-1") << 2;
        QTest::newRow("then 504") << FakeService::status(504) << QStringLiteral("-1") << 2;
        QTest::newRow("then ok") << FakeService::ok() << QStringLiteral("0000") << 2;
    }
    void getResendsOnceAfterTimeout()
    {
        QFETCH(FakeService::Reply, second);
        QFETCH(QString, code);
        QFETCH(int, attempts);
        // The single reply serves the first attempt, and the standing one below serves whatever
        // comes after it.
        service->once("GET", QStringLiteral("/t"), FakeService::silence());
        service->on("GET", QStringLiteral("/t"), second);
        // Launched, not awaited: the call ends only when the clock is moved, and that happens in
        // finishWithTimeouts while the call is still open.
        const Json result = launch(BaseService::getData(QStringLiteral("/t")));
        QVERIFY(finishWithTimeouts(result));
        // The local variable hides the method of the same name, hence this->.
        QCOMPARE(this->code(result), code);
        if (code == QLatin1String("-1"))
            QCOMPARE((*result)->value(QStringLiteral("message")).toString(), QStringLiteral("网络不佳"));
        QCOMPARE(service->count(QStringLiteral("/t")), attempts);
    }

    void statusesOtherThan200Fail_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("attempts");
        // Only 200 is success, so even 201 fails. 408 and 599 are treated like a lost answer and
        // tried once more; the others are final after one request.
        QTest::newRow("201") << 201 << 1;
        QTest::newRow("401") << 401 << 1;
        QTest::newRow("404") << 404 << 1;
        QTest::newRow("500") << 500 << 1;
        QTest::newRow("408 twice") << 408 << 2;
        QTest::newRow("599 twice") << 599 << 2;
    }
    void statusesOtherThan200Fail()
    {
        QFETCH(int, status);
        QFETCH(int, attempts);
        // The body alone would read as a success with data. The checks below show that the status
        // decides and that nothing of the body reaches the caller.
        service->on("GET", QStringLiteral("/s"),
                    FakeService::status(status, R"({"code":"0000","message":"fine","data":1})"));
        const QJsonObject reply = await(BaseService::getData(QStringLiteral("/s")));
        // The number of attempts also selects the code: one means an unusable answer, two mean a
        // network failure.
        QCOMPARE(reply.value(QStringLiteral("code")).toString(),
                 attempts == 1 ? QStringLiteral("9999") : QStringLiteral("-1"));
        QVERIFY(!reply.contains(QStringLiteral("data")));
        QCOMPARE(service->count(QStringLiteral("/s")), attempts);
    }

    void unreadableBodyIsBusy_data()
    {
        QTest::addColumn<QByteArray>("body");
        // Each body arrives with status 200, so only its content can cause the failure. It must be
        // a JSON object whose code is a text: the number 0 is refused, not taken for "0000".
        QTest::newRow("not json") << QByteArray("<html>");
        QTest::newRow("array") << QByteArray("[1,2]");
        QTest::newRow("no code") << QByteArray(R"({"message":"x"})");
        QTest::newRow("numeric code") << QByteArray(R"({"code":0})");
    }
    void unreadableBodyIsBusy()
    {
        QFETCH(QByteArray, body);
        service->on("GET", QStringLiteral("/b"), FakeService::status(200, body));
        const QJsonObject reply = await(BaseService::getData(QStringLiteral("/b")));
        QCOMPARE(reply.value(QStringLiteral("code")).toString(), QStringLiteral("9999"));
        QCOMPARE(reply.value(QStringLiteral("message")).toString(), QStringLiteral("系统繁忙"));
    }

    void invalidSignInSignsOut()
    {
        const QJsonObject body{{QStringLiteral("code"), QStringLiteral("0001")},
                               {QStringLiteral("message"), QStringLiteral("登录失效")}};
        service->on("GET", QStringLiteral("/me"), FakeService::json(body));
        // The spy is attached before the first request, so an early sign-out would be counted too.
        QSignalSpy signedOut(&Session::instance(), &Session::signedOut);

        // Signed out already: only the caller sees it.
        QCOMPARE(await(BaseService::getData(QStringLiteral("/me"))), body);
        // The sign-out comes through the event loop after the caller has its reply. Pending events
        // run first, or a count of 0 would prove nothing.
        QCoreApplication::processEvents();
        QCOMPARE(signedOut.count(), 0);

        // Signed in: the caller gets the reply unchanged, then the session ends.
        QVERIFY(await(Session::instance().signIn(samplePhotog())));
        QCOMPARE(await(BaseService::getData(QStringLiteral("/me"))), body);
        // Waits for the sign-out, which may not have happened yet when the caller gets its reply.
        QTRY_COMPARE(signedOut.count(), 1);
        QVERIFY(!Session::instance().isSignedIn());
        // With the session ended, the next request to the same path must go out with an empty gid.
        await(BaseService::getData(QStringLiteral("/me")));
        QCOMPARE(service->requests(QStringLiteral("/me")).last().header("gid"), QByteArray());
    }

    // The server reads the request and closes the connection without a word.
    // Underneath, the HTTP layer would quietly send it again; a POST that may
    // have arrived must arrive once, and a GET at most twice (our one resend).
    void droppedConnectionAfterTheRequest_data()
    {
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<int>("arrivals");
        QTest::newRow("GET") << QByteArray("GET") << 2;
        QTest::newRow("POST") << QByteArray("POST") << 1;
    }
    void droppedConnectionAfterTheRequest()
    {
        QFETCH(QByteArray, verb);
        QFETCH(int, arrivals);
        // The reply is a standing one, so a resend is dropped as well. The call ends with "-1" for
        // both verbs, and only the number of arrivals tells them apart.
        service->on(verb, QStringLiteral("/project/create"), FakeService::hangUp());
        const QJsonObject reply = await(send(verb, QStringLiteral("/project/create")));
        QCOMPARE(reply.value(QStringLiteral("code")).toString(), QStringLiteral("-1"));
        QCOMPARE(service->count(QStringLiteral("/project/create")), arrivals);
    }

    // A refused connection never reached the server: both methods try again
    // once, and the second try arrives.
    void refusedConnectionIsTriedAgain_data()
    {
        QTest::addColumn<QByteArray>("verb");
        QTest::newRow("GET") << QByteArray("GET");
        QTest::newRow("POST") << QByteArray("POST");
    }
    void refusedConnectionIsTriedAgain()
    {
        QFETCH(QByteArray, verb);
        // From here the program talks to the refusing port, not to the server that init started.
        const quint16 port = refusingPort();
        QVERIFY(port != 0);
        // The first attempt is refused; the server is there for the second.
        FakeService late;
        // The reply is registered before the server starts, so it is ready when the second attempt
        // arrives.
        late.on(verb, QStringLiteral("/x"), FakeService::ok());
        bool started = false;
        // The manager emits finished when the first attempt is refused, and the server takes over
        // the same port at that moment. Once started is true, the short circuit keeps later
        // signals from starting it again.
        const QMetaObject::Connection c = connect(HttpClient::restManager(), &QNetworkAccessManager::finished, this,
                                                  [&] { started = started || late.start(port); });
        const QJsonObject reply = await(send(verb, QStringLiteral("/x")));
        // The lambda refers to locals of this test, and the manager may outlive them, so the
        // connection is cut before they go.
        disconnect(c);
        QVERIFY(started);
        QCOMPARE(reply.value(QStringLiteral("code")).toString(), QStringLiteral("0000"));
        // One arrival, not two: the refused attempt never reached a server.
        QCOMPARE(late.count(QStringLiteral("/x")), 1);
    }

    // Nothing starts to listen this time, so the second try is refused as well and the call gives
    // up.
    void refusedTwiceIsANetworkFailure()
    {
        QVERIFY(refusingPort() != 0);
        QCOMPARE(await(BaseService::postData(QStringLiteral("/x"))).value(QStringLiteral("code")).toString(),
                 QStringLiteral("-1"));
    }

    // With 408 the server says it did not get a complete request in time, so sending the POST
    // again does not repeat work. A dropped connection gives no such word, and there the POST is
    // sent once.
    void postIsResentOn408()
    {
        service->once("POST", QStringLiteral("/p"), FakeService::status(408));
        service->on("POST", QStringLiteral("/p"), FakeService::ok());
        QCOMPARE(await(BaseService::postData(QStringLiteral("/p"))).value(QStringLiteral("code")).toString(),
                 QStringLiteral("0000"));
        QCOMPARE(service->count(QStringLiteral("/p")), 2);
    }

    // A reply that trickles in keeps resetting the inactivity time-out; the
    // whole call still ends about ten seconds after it began.
    void tricklingReplyEndsAtTheDeadline()
    {
        QTcpServer trickle;
        QVERIFY(trickle.listen(QHostAddress::LocalHost, 0));
        // Turns null if the socket is deleted, which the loop below checks before it writes.
        QPointer<QTcpSocket> peer;
        connect(&trickle, &QTcpServer::newConnection, this, [&] {
            peer = trickle.nextPendingConnection();
            connect(peer, &QTcpSocket::readyRead, peer, [&] {
                peer->readAll();
                // The header promises 1000 bytes but only the first is sent, so the reply stays
                // unfinished however many spaces follow.
                peer->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 1000\r\n\r\n{");
            });
        });
        AppSettings s = AppSettings::instance();
        s.apiBaseUrl = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(trickle.serverPort()));
        AppSettings::setInstance(s);

        const qint64 start = clock->nowMs();
        const Json result = launch(BaseService::getData(QStringLiteral("/slow")));
        // Counts the body bytes sent so far, starting with the "{" that went out with the header.
        qint64 bytes = 1;
        // The limit of 30 seconds on the fake clock ends the loop if the deadline never takes
        // effect; the check after it then fails instead of the test hanging.
        while (!result->has_value() && clock->nowMs() - start < 30000) {
            // Once the client holds every byte sent so far, a little time passes and one more comes.
            QVERIFY(spinUntil([&] {
                // The manager is the parent of its replies, so the running one can be found there.
                // Waiting until it holds all the bytes makes sure each one has been noticed before
                // the clock moves.
                const auto replies = HttpClient::restManager()->findChildren<QNetworkReply *>();
                return result->has_value() || std::any_of(replies.begin(), replies.end(), [&](QNetworkReply *r) {
                           return r->isRunning() && r->bytesAvailable() >= bytes;
                       });
            }));
            clock->advance(std::chrono::milliseconds(3000));
            if (peer) {
                peer->write(" ");
                ++bytes;
            }
        }
        QVERIFY(result->has_value());
        QCOMPARE(code(result), QStringLiteral("-1"));
        // The clock moves in steps of 3000 ms, so the end can be seen up to one step late: with a
        // deadline of ten seconds the steps are 3, 6, 9 and 12, and the call ends at 12.
        QVERIFY(clock->nowMs() - start <= HttpClient::kDeadline.count() + 3000);
    }

    void redirectsStayWithinTheOrigin()
    {
        const QByteArray here = service->origin().toLatin1();
        auto redirect = [](const QByteArray &to) {
            FakeService::Reply r = FakeService::status(302);
            r.headers.append({"Location", to});
            return r;
        };
        // A redirect to the same origin is followed, and the caller sees only the final reply.
        service->on("GET", QStringLiteral("/r1"), redirect(here + "/r2"));
        service->on("GET", QStringLiteral("/r2"), FakeService::ok(QStringLiteral("arrived")));
        QCOMPARE(await(BaseService::getData(QStringLiteral("/r1"))).value(QStringLiteral("data")).toString(),
                 QStringLiteral("arrived"));

        // A second server on its own port is another origin, although the host is the same.
        FakeService other;
        QVERIFY(other.start());
        other.on("GET", QStringLiteral("/steal"), FakeService::ok());
        service->on("GET", QStringLiteral("/away"), redirect(other.origin().toLatin1() + "/steal"));
        QCOMPARE(await(BaseService::getData(QStringLiteral("/away"))).value(QStringLiteral("code")).toString(),
                 QStringLiteral("9999"));
        // The redirect must be refused before anything is sent: a request that arrived could have
        // carried the session headers with it.
        QCOMPARE(other.count(QStringLiteral("/steal")), 0);

        // Six hops are one too many.
        for (int i = 0; i < 6; ++i)
            service->on("GET", QStringLiteral("/hop%1").arg(i), redirect(here + "/hop" + QByteArray::number(i + 1)));
        // The paths /hop0 to /hop5 all redirect, so this one is reached by the sixth hop. It would
        // answer with success, so the failure and the count of 0 show that the client stopped
        // before it.
        service->on("GET", QStringLiteral("/hop6"), FakeService::ok());
        QCOMPARE(await(BaseService::getData(QStringLiteral("/hop0"))).value(QStringLiteral("code")).toString(),
                 QStringLiteral("9999"));
        QCOMPARE(service->count(QStringLiteral("/hop6")), 0);
    }

    // A reply of any length arrives whole and unchanged: a long one is taken
    // piece by piece as it comes, and a redirect's own body never joins the
    // body of its target.
    void repliesArriveWhole_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("redirectBody"); // -1: asked for directly
        QTest::newRow("short") << 100 << -1;
        QTest::newRow("long, in many pieces") << 3'000'001 << -1;
        QTest::newRow("long, after a redirect with a long body") << 3'000'001 << 300'000;
    }
    void repliesArriveWhole()
    {
        QFETCH(int, length);
        QFETCH(int, redirectBody);
        QString text(length, Qt::Uninitialized);
        // The letters run through the alphabet and skip one every 4093 characters: index 4092
        // gives "k" and 4093 gives "m". The text therefore does not simply repeat every 26
        // characters, and a piece in the wrong place shows.
        for (int i = 0; i < length; ++i)
            text[i] = QLatin1Char(char('a' + (i + i / 4093) % 26));
        service->on("GET", QStringLiteral("/long"), FakeService::ok(text));
        QString path = QStringLiteral("/long");
        // With -1 the long reply is asked for directly; otherwise a redirect with a body of that
        // many "x" comes first. If that body were joined to the target's, the result would not be
        // readable JSON.
        if (redirectBody >= 0) {
            FakeService::Reply moved = FakeService::status(302, QByteArray(redirectBody, 'x'));
            moved.headers.append({"Location", service->origin().toLatin1() + "/long"});
            service->on("GET", QStringLiteral("/moved"), moved);
            path = QStringLiteral("/moved");
        }
        const QJsonObject reply = await(BaseService::getData(path));
        QCOMPARE(reply.value(QStringLiteral("code")).toString(), QStringLiteral("0000"));
        const QString got = reply.value(QStringLiteral("data")).toString();
        // The sizes come first, so a lost or doubled piece is reported with both lengths.
        QCOMPARE(got.size(), text.size());
        QVERIFY(got == text);
    }

    void callerGoneWhileWaiting()
    {
        // A caller that drops the result when it is destroyed mid-request.
        struct Caller : QObject
        {
            QString seen;
            // Static, with the caller behind a QPointer: the coroutine may run on after the object
            // is deleted, so it must not use this.
            static QCoro::Task<> run(QPointer<Caller> self, std::shared_ptr<bool> resumed)
            {
                const QJsonObject reply = co_await BaseService::getData(QStringLiteral("/slow"));
                *resumed = true;
                // The object can have been deleted during the wait, so the pointer is tested again
                // before the member is written.
                if (!self)
                    co_return;
                self->seen = reply.value(QStringLiteral("code")).toString();
            }
        };
        service->on("GET", QStringLiteral("/slow"), FakeService::held(FakeService::ok()));
        auto *caller = new Caller;
        // Shared with the coroutine, because a flag inside the caller would be gone before it
        // could be set.
        auto resumed = std::make_shared<bool>(false);
        Caller::run(caller, resumed);
        // The request has to be at the server before the caller is deleted, or the deletion would
        // not fall in the middle of the call.
        QVERIFY(service->waitForRequests(QStringLiteral("/slow"), 1));
        delete caller;
        QVERIFY(service->release(QStringLiteral("/slow")));
        // The reply lands on a caller that is gone (ASan would catch a touch).
        QVERIFY(spinUntil([&] { return *resumed; }));
    }
};

// Calls Reduce directly on small replies, so each rule is checked for the codes and data it
// accepts without a request being sent.
class TestResult : public QObject
{
    Q_OBJECT
    struct Rec
    {
        qint64 id = 0;
        // The id is required. An object without one, or with a text such as "x", gives no record,
        // and the tests below rely on that.
        static std::optional<Rec> fromJson(const QJsonObject &o)
        {
            JsonReader r(o);
            Rec x;
            x.id = r.reqInt(QStringLiteral("id"));
            return r.finish(std::move(x));
        }
    };
    // Undefined leaves the data key out, which is not the same as sending it as null.
    static QJsonObject reply(const QString &code, const QJsonValue &data = QJsonValue::Undefined)
    {
        QJsonObject o{{QStringLiteral("code"), code}};
        if (!data.isUndefined())
            o.insert(QStringLiteral("data"), data);
        return o;
    }
    static QJsonObject failure() { return BaseService::failure(QStringLiteral("9999"), QStringLiteral("系统繁忙")); }

private slots:
    void messageDefaultsToUnknown()
    {
        QCOMPARE(Reduce::envelope(reply(QStringLiteral("0000"))).message, QStringLiteral("未知错误"));
        QJsonObject nullMessage = reply(QStringLiteral("0000"));
        // A message that is present but null must give the same default as a missing one.
        nullMessage.insert(QStringLiteral("message"), QJsonValue::Null);
        QCOMPARE(Reduce::envelope(nullMessage).message, QStringLiteral("未知错误"));
    }

    void reductionTable()
    {
        const QJsonArray list{QJsonObject{{QStringLiteral("id"), 1}}, QJsonObject{{QStringLiteral("id"), 2}}};
        // list rule: the code is not tested
        QCOMPARE(Reduce::list<Rec>(reply(QStringLiteral("0000"), list)).size(), 2);
        QCOMPARE(Reduce::list<Rec>(reply(QStringLiteral("0002"), list)).size(), 2);
        QCOMPARE(Reduce::list<Rec>(failure()).size(), 0);
        QCOMPARE(Reduce::list<Rec>(reply(QStringLiteral("0000"))).size(), 0);
        // element by element: an unreadable entry is dropped, the readable ones stay
        const auto kept = Reduce::list<Rec>(reply(QStringLiteral("0000"), QJsonArray{QJsonObject{}, list[1], 7}));
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept[0].id, 2);
        // record rule
        QCOMPARE(Reduce::record<Rec>(reply(QStringLiteral("0000"), list[0]))->id, 1);
        QVERIFY(!Reduce::record<Rec>(reply(QStringLiteral("0002"), list[0])));
        QVERIFY(!Reduce::record<Rec>(
            reply(QStringLiteral("0000"), QJsonObject{{QStringLiteral("id"), QStringLiteral("x")}})));
        QVERIFY(!Reduce::record<Rec>(failure()));
        // text, count, flag
        QCOMPARE(Reduce::text(reply(QStringLiteral("0000"), QStringLiteral("t"))), QStringLiteral("t"));
        QCOMPARE(Reduce::text(reply(QStringLiteral("0002"), QStringLiteral("t"))), QString());
        QCOMPARE(Reduce::text(reply(QStringLiteral("0000"))), QString());
        QCOMPARE(Reduce::count(reply(QStringLiteral("0000"), 12)), 12);
        // A count is also read from a text, so "12" gives 12; with a code other than "0000" it is
        // 0.
        QCOMPARE(Reduce::count(reply(QStringLiteral("0000"), QStringLiteral("12"))), 12);
        QCOMPARE(Reduce::count(reply(QStringLiteral("0002"), 12)), 0);
        QCOMPARE(Reduce::count(failure()), 0);
        QCOMPARE(Reduce::flag(reply(QStringLiteral("0000"), true)), true);
        QCOMPARE(Reduce::flag(reply(QStringLiteral("0000"))), false);
        QCOMPARE(Reduce::flag(reply(QStringLiteral("0002"), true)), false);
        // success ignores the data
        QCOMPARE(Reduce::success(reply(QStringLiteral("0000"), false)), true);
        QCOMPARE(Reduce::success(failure()), false);
        // envelope keeps everything; data rule ignores the code
        const auto env = Reduce::envelope<Rec>(reply(QStringLiteral("0003"), list[1]));
        QCOMPARE(env.code, QStringLiteral("0003"));
        QCOMPARE(env.data->id, 2);
        QCOMPARE(Reduce::data<Rec>(reply(QStringLiteral("0003"), list[1]))->id, 2);
        QVERIFY(!Reduce::data<Rec>(failure()));
        // a "0000" whose record cannot be read is still a success, without the record
        const auto unreadable = Reduce::envelope<Rec>(reply(QStringLiteral("0000"), QJsonObject{}));
        QVERIFY(unreadable.isOk());
        QVERIFY(!unreadable.data);
    }
};

// The QTEST macros run one class per program, so two classes need their own main. The results are
// joined with |=, so a failure in either makes the exit status nonzero and the second class runs
// even if the first fails.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int status = 0;
    {
        // The block destroys the first test object before the second class starts.
        TestBaseService t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TestResult t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}

#include "tst_base_service.moc"
