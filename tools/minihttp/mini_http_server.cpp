#include "mini_http_server.h"

#include <QTcpSocket>
#include <QUrl>

namespace MiniHttp {

namespace {

using Conn = detail::Connection;

Conn *connOf(QTcpSocket *s)
{
    return s->findChild<Conn *>(QString(), Qt::FindDirectChildrenOnly);
}

QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 408: return "Request Timeout";
    case 413: return "Payload Too Large";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "Status";
    }
}

// Decodes a chunked body; false while incomplete, sets `consumed` when done.
bool takeChunked(const QByteArray &buf, qsizetype from, QByteArray &out, qsizetype &consumed, bool &bad)
{
    qsizetype pos = from;
    out.clear();
    for (;;) {
        const qsizetype eol = buf.indexOf("\r\n", pos);
        if (eol < 0)
            return false;
        bool ok = false;
        const qsizetype size = buf.mid(pos, eol - pos).split(';').first().trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0) {
            bad = true;
            return false;
        }
        pos = eol + 2;
        if (size == 0) {
            const qsizetype end = buf.indexOf("\r\n", pos); // trailers end with an empty line
            if (end < 0)
                return false;
            if (end != pos) {
                const qsizetype trailerEnd = buf.indexOf("\r\n\r\n", pos);
                if (trailerEnd < 0)
                    return false;
                consumed = trailerEnd + 4;
            } else {
                consumed = end + 2;
            }
            return true;
        }
        if (buf.size() < pos + size + 2)
            return false;
        out += buf.mid(pos, size);
        pos += size + 2;
    }
}

} // namespace

QByteArray Request::header(const QByteArray &name) const
{
    for (const auto &[k, v] : headers) {
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    }
    return {};
}

Responder::Responder(QTcpSocket *socket, quint64 serial)
    : m_socket(socket)
    , m_serial(serial)
{
}

bool Responder::isConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void Responder::send(const Response &response) const
{
    if (!isConnected())
        return;
    Conn *conn = connOf(m_socket);
    if (!conn || conn->answered >= m_serial)
        return; // answered already, or an older request of this connection
    conn->answered = m_serial;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reason(response.status) + "\r\n";
    out += "Content-Type: " + response.contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    for (const auto &[k, v] : response.headers)
        out += k + ": " + v + "\r\n";
    out += conn->keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    out += "\r\n";
    out += response.body;
    m_socket->write(out);
    if (!conn->keepAlive)
        m_socket->disconnectFromHost();
}

QList<FormPart> parseMultipart(const Request &request)
{
    QList<FormPart> parts;
    const QByteArray type = request.header("Content-Type");
    const qsizetype at = type.indexOf("boundary=");
    if (at < 0)
        return parts;
    QByteArray boundary = type.mid(at + 9).split(';').first().trimmed();
    if (boundary.startsWith('"') && boundary.endsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    const QByteArray delimiter = "--" + boundary;
    const QByteArray &body = request.body;
    qsizetype pos = body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        if (body.mid(pos, 2) == "--")
            break;
        pos = body.indexOf("\r\n", pos);
        if (pos < 0)
            break;
        pos += 2;
        const qsizetype headEnd = body.indexOf("\r\n\r\n", pos);
        if (headEnd < 0)
            break;
        FormPart part;
        for (const QByteArray &line : body.mid(pos, headEnd - pos).split('\n')) {
            const QByteArray l = line.trimmed();
            const qsizetype colon = l.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray key = l.left(colon).trimmed().toLower();
            const QByteArray value = l.mid(colon + 1).trimmed();
            if (key == "content-type")
                part.contentType = value;
            if (key == "content-disposition") {
                for (const QByteArray &attr : value.split(';')) {
                    const QByteArray a = attr.trimmed();
                    auto unquote = [](QByteArray v) {
                        if (v.startsWith('"') && v.endsWith('"') && v.size() >= 2)
                            v = v.mid(1, v.size() - 2);
                        return v;
                    };
                    if (a.startsWith("name="))
                        part.name = unquote(a.mid(5));
                    else if (a.startsWith("filename="))
                        part.fileName = unquote(a.mid(9));
                }
            }
        }
        const qsizetype dataStart = headEnd + 4;
        const qsizetype next = body.indexOf("\r\n" + delimiter, dataStart);
        if (next < 0)
            break;
        part.data = body.mid(dataStart, next - dataStart);
        parts.append(part);
        pos = next + 2;
    }
    return parts;
}

Server::Server(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &Server::onNewConnection);
}

Server::~Server() = default;

quint16 Server::listen(const QHostAddress &address, quint16 port)
{
    if (!m_server.listen(address, port))
        return 0;
    return m_server.serverPort();
}

quint16 Server::port() const
{
    return m_server.serverPort();
}

QString Server::origin() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void Server::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        new Conn(socket);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void Server::onReadyRead(QTcpSocket *socket)
{
    Conn *conn = connOf(socket);
    if (!conn)
        return;
    conn->buffer += socket->readAll();
    for (;;) {
        const qsizetype headEnd = conn->buffer.indexOf("\r\n\r\n");
        if (headEnd < 0) {
            if (conn->buffer.size() > 64 * 1024)
                socket->abort();
            return;
        }
        Request req;
        const QList<QByteArray> lines = conn->buffer.left(headEnd).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        if (requestLine.size() < 3) {
            socket->abort();
            return;
        }
        req.method = requestLine.at(0);
        const QUrl target(QString::fromLatin1("http://x") + QString::fromLatin1(requestLine.at(1)));
        req.path = target.path(QUrl::FullyDecoded);
        req.query = QUrlQuery(target.query(QUrl::FullyEncoded));
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray l = lines.at(i).trimmed();
            const qsizetype colon = l.indexOf(':');
            if (colon > 0)
                req.headers.append({l.left(colon).trimmed(), l.mid(colon + 1).trimmed()});
        }
        conn->keepAlive = req.header("Connection").toLower() != "close";

        qsizetype consumed = 0;
        if (req.header("Transfer-Encoding").toLower().contains("chunked")) {
            bool bad = false;
            if (!takeChunked(conn->buffer, headEnd + 4, req.body, consumed, bad)) {
                if (bad)
                    socket->abort();
                return;
            }
        } else {
            const qint64 length = req.header("Content-Length").toLongLong();
            if (length > m_maxBody) {
                conn->keepAlive = false;
                Responder(socket, conn->nextSerial++).send({413, "{}"});
                return;
            }
            if (conn->buffer.size() < headEnd + 4 + length)
                return;
            req.body = conn->buffer.mid(headEnd + 4, length);
            consumed = headEnd + 4 + length;
        }
        conn->buffer.remove(0, consumed);
        const Responder responder(socket, conn->nextSerial++);
        if (m_handler)
            m_handler(req, responder);
        else
            responder.send({404, "{}"});
        if (!socket || socket->state() != QAbstractSocket::ConnectedState)
            return;
    }
}

} // namespace MiniHttp
