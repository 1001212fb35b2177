#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QNetworkRequest>
#include <QPair>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;

// What came back from one HTTP attempt. No status means the request timed
// out or never got a response (refused, reset, DNS...).
struct HttpResponse
{
    std::optional<int> status;
    QByteArray body;
    bool requestSent = false; // the request left completely; it may have reached the server
    bool timedOut = false;
    bool complete = false; // the reply ended as it should, not cut short
    qint64 handedOver = 0; // bytes of the body given to the caller's sink
};

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// The REST transport: one shared manager without cookies or cache, time-outs
// on the program's clock, redirects only within the origin. Each call puts the
// request on the wire at most once: the manager's own silent resend after a
// dropped connection is turned off, so the caller alone decides on a resend.
namespace HttpClient {

// An attempt ends when nothing moves for this long (connecting, waiting for the
// reply to begin, or between two pieces of it)...
inline constexpr std::chrono::milliseconds kTimeout{5000};
// ...and at the latest at its deadline, however slowly the reply trickles in.
inline constexpr std::chrono::milliseconds kDeadline{10000};
inline constexpr int kMaxRedirects = 5;

// Takes the body of a 200 reply piece by piece as it arrives, on the UI loop,
// in place of HttpResponse::body; `length` is the whole body's announced
// length, or -1.
using BodySink = std::function<void(QByteArray piece, qint64 length)>;

// `deadlineMs` is a time on the program's clock; 0 gives the attempt kDeadline from now.
QCoro::Task<HttpResponse> send(QByteArray verb, QUrl url, HttpHeaders headers, QByteArray body, qint64 deadlineMs = 0,
                               std::chrono::milliseconds timeout = kTimeout, BodySink sink = {});

// The manager of the REST service (main thread).
QNetworkAccessManager *restManager();

// Ends every exchange still open as a failure, so that no caller is left
// waiting once the program winds down. Returns how many were open.
int abortAll();
// How many exchanges are open now.
int openExchanges();
// The paths of the exchanges open now, one per exchange.
QStringList openPaths();
// How many replies have not been handed back to their callers yet: open ones,
// and ended ones whose end is still on its way from the network thread.
int pendingReplies();

} // namespace HttpClient
