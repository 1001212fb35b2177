/*
 * Runs the HTTP server inside the test process and talks to it through plain sockets, comparing
 * the replies byte for byte where it matters. The handler echoes each request and records it,
 * except that a request for "/later" leaves its responder parked until another request, or the
 * test itself, answers it. Replies are cut off the received stream one at a time, which lets
 * pipelined ones be checked in order. Client and server share one thread, so the server acts only
 * while the test lets the event loop turn.
 */
#include "mini_http_server.h"
#include "test_env.h"

#include <QTcpSocket>
#include <QTest>

#include <utility>

// Raw requests against the small HTTP server: what goes back on the wire, and
// whether the handler ran.
namespace {

struct Answer
{
    // Stays 0 when the status line cannot be read, which matches no expected reply.
    int status = 0;
    QByteArray body;
};

// Reads one reply off `buffer`; `headOnly` for the answer to a HEAD. Returns
// false while the reply is incomplete.
bool takeAnswer(QByteArray &buffer, bool headOnly, Answer &answer)
{
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return false;
    // The lines keep their trailing '\r'. value() yields an empty array past the end, so a
    // malformed first line gives status 0 rather than a crash.
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    answer.status = lines.value(0).split(' ').value(1).toInt();
    qint64 length = 0;
    for (const QByteArray &line : lines) {
        // 15 is the length of "content-length:". From "Content-Length: 5\r" that leaves " 5\r",
        // trimmed to 5. A reply without the header counts as having no body.
        if (line.toLower().startsWith("content-length:"))
            length = line.mid(15).trimmed().toLongLong();
    }
    // A HEAD reply may state the length of a body it does not carry. Waiting for that body would
    // swallow the start of the next reply.
    if (headOnly)
        length = 0;
    // The 4 is the blank line "\r\n\r\n". With headEnd at 40 and a length of 5, 49 bytes are
    // needed; until then the buffer is left untouched and the call can be repeated.
    if (buffer.size() < headEnd + 4 + length)
        return false;
    answer.body = buffer.mid(headEnd + 4, length);
    // Takes off exactly one reply, so a pipelined one behind it stays at the front for the next
    // call.
    buffer.remove(0, headEnd + 4 + length);
    return true;
}

// "STATUS BODY" for each expected reply; a body of "-" expects the headers alone.
using Expected = QList<QByteArray>;

} // namespace

// One server serves all the functions and rows. init() empties the record of requests before each
// of them, so `handled` counts only what the current one sent.
class TestMiniHttp : public QObject
{
    Q_OBJECT

    MiniHttp::Server server;
    QList<QByteArray> handled; // "METHOD /path body" of each request the handler saw
    // Holds a single responder: a second "/later" before the release would take the place of the
    // first.
    MiniHttp::Responder later; // "/later" is answered once the next request arrives

private slots:
    void initTestCase()
    {
        // Small on purpose: the rows below pass it with a few bytes, and "hello" still fits.
        server.setMaxBodySize(16);
        server.setHandler([this](const MiniHttp::Request &r, MiniHttp::Responder responder) {
            // The path comes without its query, and an empty body leaves a trailing space: "GET
            // /a?x=1" is seen as "GET /a ".
            const QByteArray seen = r.method + ' ' + r.path.toUtf8() + ' ' + r.body;
            handled << seen;
            if (r.path == QLatin1String("/later")) {
                later = responder;
                return;
            }
            responder.send({200, seen, "text/plain"});
            // The current request is answered before the held one, so the replies are handed over
            // in reverse and the server has to put them back in order. The exchange empties
            // `later`, so a held reply goes out once. Mostly nothing is held, and send() on an
            // empty responder must then do nothing.
            MiniHttp::Responder held = std::exchange(later, {});
            held.send({200, "late", "text/plain"});
        });
        QVERIFY(server.listen() != 0);
    }
    void init() { handled.clear(); }

    void rawRequests_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<Expected>("expected");
        QTest::addColumn<int>("handlerRuns");
        QTest::addColumn<bool>("staysOpen");

        QTest::newRow("get") << QByteArray("GET /a?x=1 HTTP/1.1\r\nHost: h\r\n\r\n") << Expected{"200 GET /a "} << 1
                             << true;
        QTest::newRow("content-length body") << QByteArray("POST /p HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello")
                                             << Expected{"200 POST /p hello"} << 1 << true;
        // The ";x=y" after the chunk size is an extension to be ignored; the chunks of 3 and 2
        // bytes join to "hello".
        QTest::newRow("chunked body")
            << QByteArray("POST /p HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3;x=y\r\nhel\r\n2\r\nlo\r\n0\r\n\r\n")
            << Expected{"200 POST /p hello"} << 1 << true;
        QTest::newRow("chunked with trailer")
            << QByteArray("POST /p HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nhi\r\n0\r\nX-T: 1\r\n\r\n")
            << Expected{"200 POST /p hi"} << 1 << true;
        // The size is the largest signed 64-bit number, so adding even the chunk's line end to it
        // would overflow. It has to be refused as malformed.
        QTest::newRow("chunk size overflows")
            << QByteArray("POST /p HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n7fffffffffffffff\r\nab\r\n0\r\n\r\n")
            << Expected{"400 {}"} << 0 << false;
        QTest::newRow("chunk size not hex")
            << QByteArray("POST /p HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nab\r\n0\r\n\r\n")
            << Expected{"400 {}"} << 0 << false;
        // Sizes are hexadecimal, so each chunk has 10 bytes. Either fits the limit of 16 alone,
        // but together they make 20.
        QTest::newRow("chunks past the body limit")
            << QByteArray("POST /p HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
                          "a\r\n0123456789\r\na\r\n0123456789\r\n0\r\n\r\n")
            << Expected{"413 {}"} << 0 << false;
        // One byte over the limit, and no body is sent: the refusal has to come from the header
        // alone.
        QTest::newRow("content-length past the body limit")
            << QByteArray("POST /p HTTP/1.1\r\nContent-Length: 17\r\n\r\n") << Expected{"413 {}"} << 0 << false;
        // The request behind the bad one must not be run, hence zero handler runs.
        QTest::newRow("negative content-length")
            << QByteArray("POST /p HTTP/1.1\r\nContent-Length: -5\r\n\r\nGET /x HTTP/1.1\r\n\r\n") << Expected{"400 {}"}
            << 0 << false;
        QTest::newRow("content-length not a number")
            << QByteArray("POST /p HTTP/1.1\r\nContent-Length: 5x\r\n\r\nhello") << Expected{"400 {}"} << 0 << false;
        QTest::newRow("bad request line") << QByteArray("HELLO\r\n\r\n") << Expected{"400 {}"} << 0 << false;
        // A body sent by mistake after the HEAD reply would stay in the buffer and spoil the
        // reading of the second reply.
        QTest::newRow("head has no body") << QByteArray("HEAD /a HTTP/1.1\r\n\r\nGET /b HTTP/1.1\r\n\r\n")
                                          << Expected{"200 -", "200 GET /b "} << 2 << true;
        QTest::newRow("pipelined replies keep their order")
            << QByteArray("GET /later HTTP/1.1\r\n\r\nGET /b HTTP/1.1\r\n\r\n") << Expected{"200 late", "200 GET /b "}
            << 2 << true;
        QTest::newRow("close after the reply")
            << QByteArray("GET /a HTTP/1.1\r\nConnection: close\r\n\r\nGET /b HTTP/1.1\r\n\r\n")
            << Expected{"200 GET /a "} << 1 << false;
    }
    void rawRequests()
    {
        QFETCH(QByteArray, request);
        QFETCH(Expected, expected);
        QFETCH(int, handlerRuns);
        QFETCH(bool, staysOpen);

        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, server.port());
        QVERIFY(client.waitForConnected(5000));
        bool closed = false;
        connect(&client, &QTcpSocket::disconnected, this, [&closed] { closed = true; });
        client.write(request);

        // Every expected reply, then either a further answer or the close.
        QByteArray buffer;
        QList<QByteArray> got;
        auto readAll = [&] {
            buffer += client.readAll();
            Answer a;
            // The next expected entry decides whether the reply is read as one to a HEAD. Stopping
            // at the expected count leaves surplus bytes in the buffer.
            while (got.size() < expected.size() && takeAnswer(buffer, expected.value(got.size()).endsWith(" -"), a))
                got << QByteArray::number(a.status) + ' ' + (expected.value(got.size()).endsWith(" -") ? "-" : a.body);
        };
        // A close ends the wait too, so missing replies show up in the comparison with what did
        // arrive.
        QVERIFY(spinUntil([&] {
            readAll();
            return got.size() == expected.size() || closed;
        }));
        readAll();
        QCOMPARE(got, expected);
        QCOMPARE(handled.size(), handlerRuns);
        if (staysOpen) {
            // A further request on the same connection shows that the server found the exact end
            // of the one before.
            client.write("GET /again HTTP/1.1\r\n\r\n");
            Answer again;
            QVERIFY(spinUntil([&] {
                buffer += client.readAll();
                return takeAnswer(buffer, false, again) || closed;
            }));
            QCOMPARE(again.body, QByteArray("GET /again "));
        } else {
            QVERIFY(spinUntil([&] { return closed; }));
            QVERIFY(buffer.isEmpty()); // nothing after the last reply
        }
    }

    // A client that asks before sending its body is told to go on, unless
    // the body is too large anyway.
    void expectContinue()
    {
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, server.port());
        QVERIFY(client.waitForConnected(5000));
        client.write("POST /p HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 5\r\n\r\n");
        QByteArray buffer;
        QVERIFY(spinUntil([&] {
            buffer += client.readAll();
            return buffer.contains("\r\n\r\n");
        }));
        QCOMPARE(buffer, QByteArray("HTTP/1.1 100 Continue\r\n\r\n"));
        QVERIFY(handled.isEmpty());
        // The interim reply has to go, or takeAnswer() would take it for the final one, with
        // status 100.
        buffer.clear();
        client.write("hello");
        Answer a;
        QVERIFY(spinUntil([&] {
            buffer += client.readAll();
            return takeAnswer(buffer, false, a);
        }));
        QCOMPARE(a.status, 200);
        QCOMPARE(a.body, QByteArray("POST /p hello"));

        client.write("POST /p HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 99\r\n\r\n");
        QVERIFY(spinUntil([&] {
            buffer += client.readAll();
            // The first reply is the one taken, so a "100 Continue" sent ahead of the refusal
            // would fail the status check.
            return takeAnswer(buffer, false, a);
        }));
        QCOMPARE(a.status, 413);
    }

    // A reply is on the wire once it is sent, before the loop turns again: a
    // server answering connection after connection would otherwise send every
    // reply at once when no request is left waiting.
    void replyLeavesAsSent()
    {
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, server.port());
        QVERIFY(client.waitForConnected(5000));
        client.write("GET /later HTTP/1.1\r\n\r\n");
        QVERIFY(spinUntil([&] { return handled.size() == 1; }));
        // Taken out of `later`, so that the next test's request does not send it again.
        std::exchange(later, {}).send({200, "now", "text/plain"});
        // Waits on the socket alone: the server's loop does not turn meanwhile.
        QVERIFY(client.waitForReadyRead(2000));
        QByteArray buffer = client.readAll();
        Answer a;
        QVERIFY(spinUntil([&] {
            buffer += client.readAll();
            return takeAnswer(buffer, false, a);
        }));
        QCOMPARE(a.body, QByteArray("now"));
    }

    // A reply held past the client's departure is dropped, and the server goes on.
    void lateReplyToAGoneClient()
    {
        {
            QTcpSocket client;
            client.connectToHost(QHostAddress::LocalHost, server.port());
            QVERIFY(client.waitForConnected(5000));
            client.write("GET /later HTTP/1.1\r\n\r\n");
            // The handler must hold the responder before the client goes out of scope and drops
            // the connection.
            QVERIFY(spinUntil([&] { return handled.size() == 1; }));
        }
        QVERIFY(spinUntil([&] { return !later.isConnected(); }));
        QTcpSocket next;
        next.connectToHost(QHostAddress::LocalHost, server.port());
        QVERIFY(next.waitForConnected(5000));
        next.write("GET /b HTTP/1.1\r\n\r\n"); // also sends the held reply, into nothing
        QByteArray buffer;
        Answer a;
        QVERIFY(spinUntil([&] {
            buffer += next.readAll();
            return takeAnswer(buffer, false, a);
        }));
        QCOMPARE(a.body, QByteArray("GET /b "));
    }
};

// Sockets need an event loop but no windows, so this runs without a display.
QTEST_GUILESS_MAIN(TestMiniHttp)
#include "tst_mini_http.moc"
