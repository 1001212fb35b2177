#pragma once

#include "service/http_client.h"
#include "service/result.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

// Base of the REST services: GET with query parameters and POST with a JSON
// body to the service's origin, the sign-in headers, one resend after a
// time-out, and failures turned into reply maps. Methods never throw and log
// nothing. Every method is static: a service keeps no state between calls, so
// nothing dangles when the caller goes away while a request waits.
class BaseService
{
public:
    // The reply body as a map. `query` values go out as text: numbers in
    // decimal, flags as "true"/"false".
    static QCoro::Task<QJsonObject> getData(QString path, QJsonObject query = {}, bool isRetry = false);
    static QCoro::Task<QJsonObject> postData(QString path, QJsonObject body = {}, bool isRetry = false);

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
    static QCoro::Task<QJsonObject> request(QByteArray verb, QString path, QJsonObject query, QJsonObject body,
                                            bool isRetry);
};
