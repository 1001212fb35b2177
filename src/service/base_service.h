#pragma once

#include "model/result.h"
#include "service/http_client.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <utility>

// Base of the REST services: GET with query parameters and POST with a JSON
// body to the service's origin, the sign-in headers, one resend after a
// time-out, and failures turned into reply maps. Methods never throw and log
// nothing. Every method is static: a service keeps no state between calls, so
// nothing dangles when the caller goes away while a request waits.
class BaseService
{
public:
    // Query parameters in the order they go out.
    using Query = QList<std::pair<QString, QJsonValue>>;

    // The reply body as a map. `query` values go out as text, in the order
    // given: numbers in decimal, flags as "true"/"false".
    static QCoro::Task<QJsonObject> getData(QString path, Query query = {}, bool isRetry = false);
    static QCoro::Task<QJsonObject> postData(QString path, QJsonObject body = {}, bool isRetry = false);

    // A reply too large to hold whole: the body of a 200 answer goes to `sink`
    // piece by piece as it arrives (on the UI loop; the caller reads it in a
    // worker and calls logout() itself on the code "0001"). Empty when the
    // whole body went there; else the failure map postData would have given,
    // and what went to the sink counts for nothing (a reply cut short among
    // them). Never sent again once a piece went out.
    static QCoro::Task<QJsonObject> postStreamed(QString path, QJsonObject body, HttpClient::BodySink sink);

    // "version", "platform", "gid", "sessiontoken", from the session now.
    static HttpHeaders getHeaders();

    // No status, or 408, 504, 599.
    static bool isTimeOut(const HttpResponse &response);

    // The service refused the sign-in ("0001"): the session signs out on the
    // next turn of the loop (the signed-in window follows); returns at once.
    static void logout();

    static QJsonObject failure(const QString &code, const QString &message);

protected:
    BaseService() = default;

private:
    // The body of a 200 answer (empty when it went to a sink), or a failure map.
    struct RawReply
    {
        QByteArray body;
        QJsonObject failure; // empty when the body came
        [[nodiscard]] bool isOk() const { return failure.isEmpty(); }
    };

    static QCoro::Task<QJsonObject> request(QByteArray verb, QString path, Query query, QJsonObject body, bool isRetry);
    // The exchange with its one resend; `deadlineMs` (the program's clock)
    // bounds the whole call, resend included.
    static QCoro::Task<RawReply> exchange(QByteArray verb, QString path, Query query, QJsonObject body, bool isRetry,
                                          qint64 deadlineMs, HttpClient::BodySink sink = {});
};
