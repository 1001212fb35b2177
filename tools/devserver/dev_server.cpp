/*
 * Dispatches each HTTP request by the exact key "METHOD path", then by prefix, and sends what a
 * JSON handler returns with status 200, failures included. The constructor runs the registrars,
 * which fill the route tables before listen() can be called. Session tokens live in memory only
 * and are checked in handle().
 */
#include "dev_server.h"

#include <QJsonDocument>
#include <QUuid>

QJsonObject DevRequest::body() const
{
    // An empty or malformed body, or one that is not an object, gives an empty object, so handlers
    // see absent keys.
    return QJsonDocument::fromJson(http.body).object();
}

QString DevRequest::query(const QString &key) const
{
    return http.query.queryItemValue(key, QUrl::FullyDecoded);
}

qint64 DevRequest::queryInt(const QString &key, qint64 fallback) const
{
    bool ok = false;
    // An absent or non-numeric value gives the fallback, while a plain "0" is kept.
    const qint64 v = query(key).toLongLong(&ok);
    return ok ? v : fallback;
}

QJsonObject devOk(const QJsonValue &data)
{
    QJsonObject o{{QStringLiteral("code"), QStringLiteral("0000")},
                  {QStringLiteral("message"), QStringLiteral("成功")}};
    // A null value is still sent as "data"; only a call without an argument leaves the key out.
    if (!data.isUndefined())
        o.insert(QStringLiteral("data"), data);
    return o;
}

QJsonObject devFail(const QString &code, const QString &message)
{
    return QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("message"), message}};
}

QList<DevServer::Registrar> &DevServer::registrars()
{
    // Built on first call, so registrars in other source files can append during static
    // initialisation in whatever order those files run.
    static QList<Registrar> list;
    return list;
}

DevServer::DevServer()
{
    m_server.setHandler(
        [this](const MiniHttp::Request &r, MiniHttp::Responder responder) { handle(r, std::move(responder)); });
    for (Registrar r : registrars())
        r(*this);
}

namespace {
QString g_origin;
}

QString DevServer::currentOrigin()
{
    return g_origin;
}

quint16 DevServer::listen(quint16 port)
{
    const quint16 bound = m_server.listen(QHostAddress::LocalHost, port);
    if (bound)
        g_origin = m_server.origin();
    return bound;
}

void DevServer::route(const QByteArray &method, const QString &path, Handler handler)
{
    // Registering the same method and path again replaces the earlier route.
    m_routes.insert(QString::fromLatin1(method) + QLatin1Char(' ') + path, {std::move(handler), false});
}

void DevServer::openRoute(const QByteArray &method, const QString &path, Handler handler)
{
    m_routes.insert(QString::fromLatin1(method) + QLatin1Char(' ') + path, {std::move(handler), true});
}

void DevServer::rawPrefix(const QString &prefix, RawHandler handler)
{
    m_raw.append({prefix, std::move(handler)});
}

QString DevServer::startSession(qint64 photogId)
{
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_sessions.insert(token, photogId);
    return token;
}

void DevServer::handle(const MiniHttp::Request &request, MiniHttp::Responder responder)
{
    const auto route = m_routes.constFind(QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path);
    if (route == m_routes.constEnd()) {
        // Prefixes are tried in registration order and the first match answers, for any method and
        // without a session check.
        for (const auto &[prefix, handler] : m_raw) {
            if (request.path.startsWith(prefix)) {
                responder.send(handler(request));
                return;
            }
        }
        responder.send({404, R"({"code":"9999","message":"no such route"})"});
        return;
    }
    DevRequest req{request};
    const QString token = QString::fromUtf8(request.header("sessiontoken"));
    const qint64 gid = request.header("gid").toLongLong();
    // An unknown token reads as -1; the gid > 0 test keeps a "gid: -1" header from matching it.
    if (m_sessions.value(token, -1) == gid && gid > 0)
        req.photogId = gid;
    QJsonObject reply;
    if (!route->open && req.photogId == 0)
        reply = devFail(QStringLiteral("0001"), QStringLiteral("登录已失效，请重新登录"));
    else
        reply = route->handler(req);
    responder.send({200, QJsonDocument(reply).toJson(QJsonDocument::Compact)});
}
