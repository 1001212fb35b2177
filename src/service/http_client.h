#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkRequest>
#include <QPair>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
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
};

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// The REST transport: one shared manager without cookies or cache, an
// inactivity time-out on the program's clock, redirects only within the origin.
namespace HttpClient {

inline constexpr std::chrono::milliseconds kTimeout{5000};
inline constexpr int kMaxRedirects = 5;

QCoro::Task<HttpResponse> send(QByteArray verb, QUrl url, HttpHeaders headers, QByteArray body,
                               std::chrono::milliseconds timeout = kTimeout);

// The manager of the REST service (main thread).
QNetworkAccessManager *restManager();

// Ends every exchange still open as a failure, so that no caller is left
// waiting once the program winds down. Returns how many were open.
int abortAll();
// How many exchanges are open now.
int openExchanges();

} // namespace HttpClient
