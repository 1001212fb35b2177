#pragma once

#include "mini_http_server.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <functional>

// The local stand-in of the service: the REST API over sample data held in
// memory, the cloud store's upload route and the picture host.
class DevServer;

struct DevRequest
{
    const MiniHttp::Request &http;
    qint64 photogId = 0; // the signed-in photographer of the request, 0 before sign-in

    [[nodiscard]] QJsonObject body() const; // a POST's JSON body
    [[nodiscard]] QString query(const QString &key) const;
    [[nodiscard]] qint64 queryInt(const QString &key, qint64 fallback = 0) const;
};

// Envelopes.
QJsonObject devOk(const QJsonValue &data = QJsonValue(QJsonValue::Undefined));
QJsonObject devFail(const QString &code, const QString &message);

class DevServer
{
public:
    using Handler = std::function<QJsonObject(const DevRequest &)>;
    using RawHandler = std::function<MiniHttp::Response(const MiniHttp::Request &)>;

    DevServer();

    quint16 listen(quint16 port);
    [[nodiscard]] QString origin() const { return m_server.origin(); }
    // The origin of the running server ("http://127.0.0.1:N"), for absolute
    // addresses in sample data; pictures live under origin + "/img/".
    static QString currentOrigin();

    // A REST route that needs a signed-in photographer ("gid" and "sessiontoken").
    void route(const QByteArray &method, const QString &path, Handler handler);
    // A REST route open before sign-in.
    void openRoute(const QByteArray &method, const QString &path, Handler handler);
    // Any route answered with raw bytes (pictures, uploads); matched by prefix.
    void rawPrefix(const QString &prefix, RawHandler handler);

    // Sessions: token -> photographer id.
    QString startSession(qint64 photogId);

    // Every route file registers itself through DEV_ROUTES.
    using Registrar = void (*)(DevServer &);
    static QList<Registrar> &registrars();

private:
    void handle(const MiniHttp::Request &request, MiniHttp::Responder responder);

    struct Route
    {
        Handler handler;
        bool open = false;
    };
    MiniHttp::Server m_server;
    QHash<QString, Route> m_routes;
    QList<QPair<QString, RawHandler>> m_raw;
    QHash<QString, qint64> m_sessions;
};

// DEV_ROUTES(project) { server.route(...); } in a file of its own.
#define DEV_ROUTES(name)                                                                                               \
    static void devRoutes_##name(DevServer &server);                                                                   \
    static const bool devRoutesRegistered_##name = [] {                                                                \
        DevServer::registrars().append(&devRoutes_##name);                                                             \
        return true;                                                                                                   \
    }();                                                                                                               \
    static void devRoutes_##name(DevServer &server)
