#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QUrlQuery>

#include <functional>

class QTcpSocket;

// A small HTTP/1.1 server for the tests' fake service and the local stand-in
// service: keep-alive, Content-Length and chunked bodies (both held to the body
// limit), "100 Continue", HEAD, and replies written now or later but always in
// the order the requests came. A late reply to a client that has gone is
// dropped, never written to a dead socket.
namespace MiniHttp {

struct Request
{
    QByteArray method;
    QString path; // decoded, without the query
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers; // as received, in order
    QByteArray body;

    // Case-insensitive header lookup; empty when absent.
    [[nodiscard]] QByteArray header(const QByteArray &name) const;
};

struct Response
{
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json; charset=utf-8";
    QList<QPair<QByteArray, QByteArray>> headers = {};
    // For the tests' fake service: when not negative, only this much of the
    // announced body goes out before the connection closes.
    qint64 cutAfter = -1;
};

// The way to answer one request, now or later; copies share the request.
class Responder
{
public:
    Responder() = default;
    Responder(QTcpSocket *socket, quint64 serial);
    void send(const Response &response) const;
    // Closes the connection without an answer (the request was read).
    void hangUp() const;
    [[nodiscard]] bool isConnected() const;

private:
    QPointer<QTcpSocket> m_socket;
    quint64 m_serial = 0;
};

namespace detail {
// Parse state of one connection, a child of its socket.
class Connection : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    struct Pending
    {
        bool head = false;     // answer with the headers alone
        bool keepAlive = true; // false: close once answered
        bool answered = false; // its reply is waiting in `ready` or written
        QByteArray reply;      // the reply, until its turn comes
    };
    QByteArray buffer;
    quint64 nextSerial = 1;  // serial of the next request read
    quint64 nextToWrite = 1; // replies leave in the order the requests came
    QMap<quint64, Pending> pending;
    bool continued = false; // "100 Continue" sent for the request being read
    bool closing = false;   // the last reply closes the connection: read no more

    void writeReady(QTcpSocket *socket);
};
} // namespace detail

// One part of a multipart/form-data body.
struct FormPart
{
    QByteArray name;
    QByteArray fileName;
    QByteArray contentType;
    QByteArray data;
};
QList<FormPart> parseMultipart(const Request &request);

class Server : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(const Request &, Responder)>;

    explicit Server(QObject *parent = nullptr);
    ~Server() override;

    // Port 0 picks a free port; returns the port, 0 on failure.
    quint16 listen(const QHostAddress &address = QHostAddress::LocalHost, quint16 port = 0);
    [[nodiscard]] quint16 port() const;
    [[nodiscard]] QString origin() const; // "http://127.0.0.1:<port>"

    void setHandler(Handler handler) { m_handler = std::move(handler); }

    // Bodies larger than this are refused with 413.
    void setMaxBodySize(qint64 bytes) { m_maxBody = bytes; }

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);

    QTcpServer m_server;
    Handler m_handler;
    qint64 m_maxBody = 512LL * 1024 * 1024;
};

} // namespace MiniHttp
