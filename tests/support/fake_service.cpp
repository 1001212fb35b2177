/*
 * Answers HTTP requests with scripted replies and keeps a record of what was asked. Each request
 * reaches handle(), which records it and then looks for a reply: first from the handler, then the
 * route's queue, then its standing reply, and last a 404. The reply's flags decide whether it is
 * sent, parked for release(), left unanswered or turned into a closed connection. Parked and
 * silent requests keep their responders in two lists, from which the unanswered counts are worked
 * out. Live services also register in one list for the process, which the static totals walk.
 */
#include "fake_service.h"

#include "image_fixtures.h"

#include <QColor>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QJsonDocument>
#include <QUuid>

#include <algorithm>

namespace {
// Both the scripting calls and handle() build their keys here, so they must agree exactly: "GET
// /a" and "get /a" are different routes.
QString routeKey(const QByteArray &method, const QString &path)
{
    return QString::fromLatin1(method) + QLatin1Char(' ') + path;
}
} // namespace

QByteArray FakeService::Recorded::header(const QByteArray &name) const
{
    // The first match wins when a header is repeated. A missing header gives an empty value.
    for (const auto &[k, v] : headers) {
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    }
    return {};
}

QJsonObject FakeService::Recorded::json() const
{
    // A body that is not valid JSON, or whose top level is an array, gives an empty object, not an
    // error.
    return QJsonDocument::fromJson(body).object();
}

namespace {
QList<const FakeService *> &alive()
{
    // Built on first use, so a service may be made at any point of start-up. There is no lock
    // around it.
    static QList<const FakeService *> services;
    return services;
}
} // namespace

FakeService::FakeService(QObject *parent)
    : QObject(parent)
{
    alive().append(this);
    m_server.setHandler(
        [this](const MiniHttp::Request &r, MiniHttp::Responder responder) { handle(r, std::move(responder)); });
}

FakeService::~FakeService()
{
    alive().removeOne(this);
}

bool FakeService::start(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port) != 0;
}

void FakeService::on(const QByteArray &method, const QString &path, const Reply &reply)
{
    // A second call for the same route replaces the earlier reply.
    m_standing.insert(routeKey(method, path), reply);
}

void FakeService::once(const QByteArray &method, const QString &path, const Reply &reply)
{
    // The first call for a route creates its queue. The queue stays in the hash once drained, so
    // handle() must also test for emptiness.
    m_queued[routeKey(method, path)].enqueue(reply);
}

FakeService::Reply FakeService::ok(const QJsonValue &data)
{
    return envelope(QStringLiteral("0000"), QStringLiteral("ok"), data);
}

FakeService::Reply FakeService::envelope(const QString &code, const QString &message, const QJsonValue &data)
{
    QJsonObject o{{QStringLiteral("code"), code}};
    // Null and empty differ here: QString() leaves the key out, while "" is written as an empty
    // message.
    if (!message.isNull())
        o.insert(QStringLiteral("message"), message);
    // Only an undefined value leaves "data" out; a JSON null is written as null.
    if (!data.isUndefined())
        o.insert(QStringLiteral("data"), data);
    return json(o);
}

FakeService::Reply FakeService::json(const QJsonObject &object, int status)
{
    Reply r;
    r.status = status;
    r.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return r;
}

FakeService::Reply FakeService::status(int code, const QByteArray &body)
{
    Reply r;
    r.status = code;
    r.body = body;
    return r;
}

QString FakeService::servePicture(QSize size, const QColor &color, const QString &suffix)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    Reply reply;
    reply.body = ImageFixtures::png(image);
    reply.contentType = "image/png";
    const QString path = QStringLiteral("/%1%2").arg(QUuid::createUuid().toString(QUuid::Id128), suffix);
    on("GET", path, reply);
    return origin() + path;
}

int FakeService::unansweredCount() const
{
    const auto waiting = [](const MiniHttp::Responder &r) { return r.isConnected(); };
    // Entries stay in both lists after their caller disconnects, so the connection is asked about
    // at each count.
    return int(std::count_if(m_held.cbegin(), m_held.cend(), [&](const Held &h) { return waiting(h.responder); }) +
               std::count_if(m_silent.cbegin(), m_silent.cend(), [&](const Held &h) { return waiting(h.responder); }));
}

QStringList FakeService::unansweredPaths() const
{
    QStringList paths;
    for (const QList<Held> *list : {&m_held, &m_silent}) {
        for (const Held &h : *list) {
            if (h.responder.isConnected())
                paths.append(h.path);
        }
    }
    return paths;
}

QStringList FakeService::unansweredPathsInAll()
{
    QStringList paths;
    for (const FakeService *service : alive())
        paths += service->unansweredPaths();
    return paths;
}

int FakeService::unansweredInAll()
{
    int n = 0;
    for (const FakeService *service : alive())
        n += service->unansweredCount();
    return n;
}

FakeService::Reply FakeService::silence()
{
    Reply r;
    r.noReply = true;
    return r;
}

FakeService::Reply FakeService::hangUp()
{
    Reply r;
    r.hangUp = true;
    return r;
}

FakeService::Reply FakeService::held(Reply reply)
{
    // `reply` is a copy, and its other flags stay set. That is how a held hang-up carries both.
    reply.hold = true;
    return reply;
}

FakeService::Reply FakeService::cutShort(Reply reply, qint64 bytes)
{
    reply.cutAfter = bytes;
    return reply;
}

FakeService::Reply FakeService::pageOf(const Recorded &request, const QJsonArray &all)
{
    const QJsonObject body = request.json();
    const qint64 size = std::max<qint64>(1, body.value(QStringLiteral("size")).toInteger());
    // With size 10 and pageNum 3, `from` is 20; of 25 items the loop takes 20 to 24, and "total"
    // is (25 + 9) / 10 = 3. A missing or smaller value counts as 1, which also keeps the division
    // from meeting zero.
    const qint64 from = (std::max<qint64>(1, body.value(QStringLiteral("pageNum")).toInteger()) - 1) * size;
    QJsonArray list;
    for (qint64 i = from; i < std::min<qint64>(from + size, all.size()); ++i)
        list.append(all.at(i));
    return ok(QJsonObject{{QStringLiteral("total"), (all.size() + size - 1) / size}, {QStringLiteral("list"), list}});
}

QList<FakeService::Recorded> FakeService::requests(const QString &path) const
{
    QList<Recorded> out;
    for (const Recorded &r : m_requests) {
        if (r.path == path)
            out.append(r);
    }
    return out;
}

bool FakeService::waitForRequests(int n, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (m_requests.size() < n && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    // Counted again after the loop, so a request that came in during the last turn is a success
    // even if the deadline has passed.
    return m_requests.size() >= n;
}

bool FakeService::waitForRequests(const QString &path, int n, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (count(path) < n && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return count(path) >= n;
}

bool FakeService::release(const QString &path)
{
    for (qsizetype i = 0; i < m_held.size(); ++i) {
        if (!path.isEmpty() && m_held.at(i).path != path)
            continue;
        // Taken out of the list before it is answered, so one held request is released once only.
        // One whose caller has gone is still taken and counts as released.
        const Held h = m_held.takeAt(i);
        if (h.reply.hangUp)
            h.responder.hangUp();
        else
            h.responder.send({h.reply.status, h.reply.body, h.reply.contentType, h.reply.headers, h.reply.cutAfter});
        return true;
    }
    return false;
}

void FakeService::handle(const MiniHttp::Request &request, MiniHttp::Responder responder)
{
    Recorded rec{request.method, request.path, request.query, request.headers, request.body};
    // Recorded before the handler runs, so a handler that looks at requests() finds the current
    // one there too.
    m_requests.append(rec);

    std::optional<Reply> reply;
    if (m_handler)
        reply = m_handler(rec);
    if (!reply) {
        const QString key = routeKey(request.method, request.path);
        // A queued reply is used up only when the handler gave none.
        auto queued = m_queued.find(key);
        if (queued != m_queued.end() && !queued->isEmpty())
            reply = queued->dequeue();
        else if (m_standing.contains(key))
            reply = m_standing.value(key);
    }
    if (!reply)
        reply = status(404, "{}");

    // A held hang-up closes the connection when released.
    if (reply->hold)
        m_held.append({request.path, *reply, responder});
    else if (reply->hangUp)
        responder.hangUp();
    else if (reply->noReply)
        m_silent.append({request.path, *reply, responder});
    else
        responder.send({reply->status, reply->body, reply->contentType, reply->headers, reply->cutAfter});
    // Emitted once the request has been answered or parked, so a slot may call release() for it
    // straight away.
    Q_EMIT requestArrived(request.path);
}
