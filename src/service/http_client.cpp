#include "service/http_client.h"

#include "platform/clock.h"
#include "platform/network_rules.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QCoroTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(a.scheme() == QLatin1String("https") ? 443 : 80) ==
               b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

struct AttemptState
{
    bool timedOut = false;
    bool sent = false;
    bool redirectRefused = false;
    QByteArray body;          // what has arrived so far
    QFuture<QByteArray> room; // for a long reply: its memory, being readied on a worker
    HttpClient::BodySink sink;
    qint64 handedOver = 0;
};

// A small reply is read once, at its end; a longer one as it comes, at most
// this much in one turn of the loop (a few milliseconds of copying).
constexpr qint64 kTakeEarlyFrom = qint64(64) << 10;
constexpr qint64 kTakePerTurn = qint64(1) << 20;
// A sink's pieces are smaller: each is readied whole, and those the caller
// has not yet taken in stay held at that size whatever they carry.
constexpr qint64 kSinkPiece = qint64(256) << 10;
// A length the server announces is readied up to this much; more is grown
// into as it comes, so a false header cannot claim the memory at once.
constexpr qint64 kMaxRoom = qint64(64) << 20;

// `bytes` of memory with every page already touched. The first write to a
// fresh page faults, and the loop copying a long reply into fresh memory
// spent most of its time there (150 ms for 30 MB on a busy machine).
QByteArray readiedRoom(qint64 bytes)
{
    QByteArray room(qsizetype(bytes), Qt::Uninitialized);
    for (qsizetype at = 0; at < room.size(); at += 4096)
        room.data()[at] = 0;
    room.truncate(0); // the capacity stays
    return room;
}

// Whether what arrives goes to the caller's sink: the body of a 200 reply
// (a redirect's or an error's own body never does).
bool sinking(QNetworkReply *r, const AttemptState &state)
{
    return state.sink && r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
}

// Moves up to kTakePerTurn of what has arrived into the state's body. A long reply
// read in one go at its end held the loop for the whole copy (30 MB: 50 ms
// even into readied memory) and for freeing the pieces it came in.
void takeArrived(QNetworkReply *r, AttemptState &state)
{
    if (sinking(r, state)) {
        // Each piece goes into memory readied on a worker too: read into
        // fresh memory, a megabyte held the loop for tens of milliseconds
        // while the workers took the pieces before it.
        if (!state.room.isValid())
            state.room = QtConcurrent::run(&readiedRoom, kSinkPiece);
        const qint64 available = std::min(r->bytesAvailable(), kSinkPiece);
        if (available <= 0 || !state.room.isFinished())
            return;
        QByteArray piece = state.room.takeResult();
        state.room = QtConcurrent::run(&readiedRoom, kSinkPiece);
        piece.resize(qsizetype(available));
        piece.resize(qsizetype(std::max<qint64>(0, r->read(piece.data(), available))));
        state.handedOver += piece.size();
        const QVariant length = r->header(QNetworkRequest::ContentLengthHeader);
        state.sink(std::move(piece), length.isValid() ? length.toLongLong() : -1);
        return;
    }
    if (state.body.isEmpty() && state.room.isValid() && state.room.isFinished()) {
        state.body = state.room.takeResult();
        state.room = {};
    }
    const qint64 available = std::min(r->bytesAvailable(), kTakePerTurn);
    if (available <= 0)
        return;
    const qsizetype start = state.body.size();
    state.body.resize(start + qsizetype(available));
    const qint64 got = r->read(state.body.data() + start, available);
    state.body.resize(start + qsizetype(std::max<qint64>(0, got)));
}

// On arrival: a long reply announced with its length waits in the reply until
// its room is ready, then is taken piece by piece.
void onArrival(QNetworkReply *r, AttemptState &state)
{
    const qint64 available = r->bytesAvailable();
    if (available < kTakeEarlyFrom)
        return;
    if (state.body.isEmpty() && !state.room.isValid() && !sinking(r, state)) {
        const qint64 announced = r->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (announced > available) {
            state.room = QtConcurrent::run(&readiedRoom, std::min(announced, kMaxRoom));
            return;
        }
    }
    if (state.room.isValid() && !state.room.isFinished())
        return;
    takeArrived(r, state);
}

} // namespace

namespace HttpClient {

QNetworkAccessManager *restManager()
{
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        manager->setCookieJar(new NetworkRules::NoCookies(manager));
        manager->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
    }
    return manager;
}

namespace {

QList<QNetworkReply *> runningReplies()
{
    QList<QNetworkReply *> running;
    for (QNetworkReply *r : restManager()->findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly)) {
        if (r->isRunning())
            running.append(r);
    }
    return running;
}

} // namespace

int openExchanges()
{
    return int(runningReplies().size());
}

QStringList openPaths()
{
    QStringList paths;
    for (const QNetworkReply *r : runningReplies())
        paths.append(r->url().path());
    return paths;
}

int pendingReplies()
{
    // A reply is deleted once its caller has taken what it brought.
    return int(restManager()->findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly).size());
}

int abortAll()
{
    // Callers resumed by an abort may ask again; a few rounds settle that.
    int total = 0;
    for (int round = 0; round < 8; ++round) {
        const QList<QNetworkReply *> running = runningReplies();
        if (running.isEmpty())
            break;
        total += int(running.size());
        for (QNetworkReply *r : running)
            r->abort();
    }
    return total;
}

QCoro::Task<HttpResponse> send(QByteArray verb, QUrl url, HttpHeaders headers, QByteArray body, qint64 deadlineMs,
                               std::chrono::milliseconds timeout, BodySink sink)
{
    QNetworkRequest request(url);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    // GETs carry an empty body too: the manager resends none of them by itself.
    auto *payload = new NetworkRules::OneShotBody(std::move(body));
    NetworkRules::prepare(request, *payload);

    QNetworkAccessManager *manager = restManager();
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(manager->sendCustomRequest(request, verb, payload),
                                                                    [](QNetworkReply *r) {
                                                                        r->disconnect();
                                                                        r->deleteLater();
                                                                    });
    QNetworkReply *r = reply.get();
    payload->setParent(r);

    auto state = std::make_shared<AttemptState>();
    state->sink = std::move(sink);
    const auto expire = [r, state] {
        state->timedOut = true;
        r->abort();
    };
    Clock &clock = Clock::instance();
    std::unique_ptr<Timer, DeleteLater> idle(clock.createTimer());
    idle->setSingleShot(true);
    QObject::connect(idle.get(), &Timer::timeout, r, expire);
    // A trickling reply keeps the inactivity time-out at bay; the deadline does not move.
    std::unique_ptr<Timer, DeleteLater> deadline(clock.createTimer());
    deadline->setSingleShot(true);
    QObject::connect(deadline.get(), &Timer::timeout, r, expire);
    const qint64 until = deadlineMs > 0 ? deadlineMs : clock.nowMs() + kDeadline.count();
    deadline->start(std::chrono::milliseconds(std::max<qint64>(0, until - clock.nowMs())));

    Timer *t = idle.get();
    auto restart = [t, timeout] { t->start(timeout); };
    QObject::connect(r, &QNetworkReply::requestSent, r, [state, restart] {
        state->sent = true;
        restart();
    });
    QObject::connect(r, &QNetworkReply::metaDataChanged, r, restart);
    // readyRead as well: progress signals are rate-limited, arriving data is not.
    QObject::connect(r, &QNetworkReply::readyRead, r, [r, state, restart] {
        onArrival(r, *state);
        restart();
    });
    QObject::connect(r, &QNetworkReply::downloadProgress, r, restart);
    QObject::connect(r, &QNetworkReply::uploadProgress, r, [state, restart](qint64 sent, qint64) {
        // Any byte of the body on the wire means the server may have the request.
        if (sent > 0)
            state->sent = true;
        restart();
    });
    QObject::connect(r, &QNetworkReply::redirected, r, [r, url, state](const QUrl &target) {
        if (sameOrigin(url, target)) {
            state->body.truncate(0); // the body that counts is the target's
            Q_EMIT r->redirectAllowed();
        } else {
            state->redirectRefused = true;
            r->abort();
        }
    });
    restart();

    co_await r;
    idle->stop();
    deadline->stop();

    HttpResponse response;
    // The body is handed over on this thread, the sent signals come later
    // from the connection's: an attempt that ends between the two was sent.
    response.requestSent = state->sent || payload->isTaken();
    response.timedOut = state->timedOut;
    const QVariant status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (state->redirectRefused)
        response.status = status.isValid() ? status.toInt() : 302;
    else if (!state->timedOut && status.isValid())
        response.status = status.toInt();
    if (response.status && r->isOpen()) {
        if (state->room.isValid() && !state->room.isFinished() && state->body.isEmpty()) {
            QFuture<QByteArray> room = state->room;
            co_await room; // the reply is held by this call meanwhile
            if (!r->isOpen()) {
                response.status.reset(); // ended while waiting: nothing whole to give
                response.handedOver = state->handedOver;
                co_return response;
            }
        }
        // What is left comes over a turn at a time, the loop turning between
        // (a sink's next piece waits for its memory).
        for (takeArrived(r, *state); r->bytesAvailable() > 0; takeArrived(r, *state)) {
            if (state->sink && state->room.isValid() && !state->room.isFinished()) {
                QFuture<QByteArray> room = state->room;
                co_await room;
            } else {
                co_await QCoro::sleepFor(std::chrono::milliseconds(0));
            }
            if (!r->isOpen()) {
                response.status.reset();
                response.handedOver = state->handedOver;
                co_return response;
            }
        }
        response.body = std::exchange(state->body, {});
        response.complete = r->error() == QNetworkReply::NoError;
    }
    response.handedOver = state->handedOver;
    co_return response;
}

} // namespace HttpClient
