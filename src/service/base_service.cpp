/*
 * Carries the services' GET and POST calls over HttpClient and turns what comes back into a reply
 * map. getData() and postData() go through request(), which parses the body and watches for a
 * refused sign-in; postStreamed() goes straight to exchange() and returns just the failure part.
 * exchange() builds the address, headers and payload, sends them and decides whether a second
 * attempt is allowed. Failures travel as maps with "code" and "message", the shape of a service
 * reply, so callers read both alike.
 */
#include "service/base_service.h"

#include "platform/app_settings.h"
#include "platform/clock.h"
#include "service/session.h"

#include <QJsonDocument>
#include <QUrl>

#include <limits>

namespace {

QString queryText(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        // toInteger() gives the default back for a number that is not whole, so the smallest
        // qint64 serves as the "not whole" mark: 5.0 goes out as "5", while 1.5 falls through to
        // the 17-digit form, which keeps a double exact.
        const qint64 i = v.toInteger(std::numeric_limits<qint64>::min());
        if (i != std::numeric_limits<qint64>::min())
            return QString::number(i);
        return QString::number(v.toDouble(), 'g', 17);
    }
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        // The parameter still goes out, with nothing after its "=".
        return {};
    default:
        // Arrays and objects go out as compact JSON text, such as [1,2].
        return QString::fromUtf8(QJsonDocument::fromVariant(v.toVariant()).toJson(QJsonDocument::Compact));
    }
}

} // namespace

QJsonObject BaseService::failure(const QString &code, const QString &message)
{
    return QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("message"), message}};
}

HttpHeaders BaseService::getHeaders()
{
    return Session::instance().headers();
}

bool BaseService::isTimeOut(const HttpResponse &response)
{
    if (!response.status)
        return true;
    const int s = *response.status;
    return s == 408 || s == 504 || s == 599;
}

void BaseService::logout()
{
    Session::instance().signOutLater();
}

// Passing true for `isRetry` marks the call as already being the second attempt, so exchange()
// will not resend it.
QCoro::Task<QJsonObject> BaseService::getData(QString path, Query query, bool isRetry)
{
    co_return co_await request("GET", std::move(path), std::move(query), {}, isRetry);
}

QCoro::Task<QJsonObject> BaseService::postData(QString path, QJsonObject body, bool isRetry)
{
    co_return co_await request("POST", std::move(path), {}, std::move(body), isRetry);
}

QCoro::Task<QJsonObject> BaseService::postStreamed(QString path, QJsonObject body, HttpClient::BodySink sink)
{
    // The deadline 0 asks exchange() to set a fresh one. The body of a 200 answer is not parsed
    // here, so the sign-in check in request() does not happen for streamed replies.
    QCoro::Task<RawReply> exchanging =
        exchange("POST", std::move(path), {}, std::move(body), false, 0, std::move(sink));
    co_return (co_await std::move(exchanging)).failure;
}

QCoro::Task<QJsonObject> BaseService::request(QByteArray verb, QString path, Query query, QJsonObject body,
                                              bool isRetry)
{
    const RawReply raw =
        co_await exchange(std::move(verb), std::move(path), std::move(query), std::move(body), isRetry, 0);
    if (!raw.isOk())
        co_return raw.failure;
    const QJsonDocument doc = QJsonDocument::fromJson(raw.body);
    // A 200 answer counts as a reply only when it is a JSON object with a text "code". An array,
    // broken JSON or {"code":1} becomes the busy failure, so callers can rely on that field.
    if (!doc.isObject() || !doc.object().value(QLatin1String("code")).isString())
        co_return failure(ResultCode::busy, ResultText::busy);
    QJsonObject reply = doc.object();
    // The sign-out is only scheduled, so the caller still receives this reply and can show its
    // message.
    if (reply.value(QLatin1String("code")).toString() == ResultCode::invalidSignIn)
        logout();
    co_return reply;
}

QCoro::Task<BaseService::RawReply> BaseService::exchange(QByteArray verb, QString path, Query query, QJsonObject body,
                                                         bool isRetry, qint64 deadlineMs, HttpClient::BodySink sink)
{
    // Both attempts share one deadline: the caller waits about ten seconds at most.
    if (deadlineMs == 0)
        deadlineMs = Clock::instance().nowMs() + HttpClient::kDeadline.count();

    const QUrl origin = AppSettings::instance().apiBaseUrl;
    if (!origin.isValid() || origin.isEmpty())
        co_return RawReply{{}, failure(ResultCode::busy, ResultText::busy)};

    // Plain joining of texts: `path` has to bring its own leading "/".
    QUrl url(origin.toString() + path);
    if (!query.isEmpty()) {
        // Every reserved character is encoded, so "+" and "&" inside a value
        // reach the service as themselves.
        QByteArray encoded;
        for (const auto &[key, value] : std::as_const(query)) {
            if (!encoded.isEmpty())
                encoded += '&';
            encoded += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(queryText(value));
        }
        // The text is already encoded, and strict mode takes it as it stands: a value "a+b&c"
        // stays "a%2Bb%26c".
        url.setQuery(QString::fromLatin1(encoded), QUrl::StrictMode);
    }

    // Kept apart from `headers`, which gains Content-Type for a POST, so that it can be compared
    // with the session's headers before a resend.
    const HttpHeaders session = getHeaders();
    HttpHeaders headers = session;
    QByteArray payload;
    if (verb == "POST") {
        headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json; charset=utf-8")));
        payload = QJsonDocument(body).toJson(QJsonDocument::Compact);
    }

    // Verb, headers, payload and sink are passed without moving, because the checks and the resend
    // below still need the verb and the sink.
    QCoro::Task<HttpResponse> sending =
        HttpClient::send(verb, url, headers, payload, deadlineMs, HttpClient::kTimeout, sink);
    HttpResponse response = co_await std::move(sending);

    if (response.status && *response.status == 200) {
        // Pieces of a reply cut short are not the reply.
        if (sink && !response.complete)
            co_return RawReply{{}, failure(ResultCode::network, ResultText::network)};
        co_return RawReply{std::move(response.body), {}};
    }
    // An answer such as 500 or 404 is final and reads as busy; only time-outs reach the resend
    // checks below.
    if (!isTimeOut(response))
        co_return RawReply{{}, failure(ResultCode::busy, ResultText::busy)};
    // The sink holds part of the first reply: a second would come after it.
    if (isRetry || response.handedOver > 0 || Clock::instance().nowMs() >= deadlineMs)
        co_return RawReply{{}, failure(ResultCode::network, ResultText::network)};
    // Nothing asked under a session goes out again once it has ended (a
    // sign-out while the first attempt was out).
    if (getHeaders() != session)
        co_return RawReply{{}, failure(ResultCode::network, ResultText::network)};
    // A POST that may have reached the server is not sent twice: a duplicate
    // create or payment is worse than asking the user to try again.
    if (verb == "POST" && response.requestSent && response.status.value_or(0) != 408)
        co_return RawReply{{}, failure(ResultCode::network, ResultText::network)};
    // The second attempt rebuilds address and payload, keeps the first deadline and passes true,
    // so the recursion ends after one step. A GET answered 504 gets here, as does a POST answered
    // 408; a POST answered 504 after its request was sent has already returned above.
    co_return co_await exchange(verb, std::move(path), std::move(query), std::move(body), true, deadlineMs,
                                std::move(sink));
}
