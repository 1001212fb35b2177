/*
 * Serves HTTP/1.x over TCP, handing each complete request to a single handler with a Responder
 * that can answer at once or later. Bytes gather in a Connection attached to the socket until a
 * whole request can be cut from the front; the request then takes a serial number and an entry in
 * pending. Responder::send fills that entry, and writeReady sends replies in serial order,
 * whatever order the handler finishes them in. Once closing is set, no further request is parsed.
 * parseMultipart stands apart and splits the body of a request already read.
 */
#include "mini_http_server.h"

#include <QPointer>
#include <QTcpSocket>
#include <QUrl>

namespace MiniHttp {

namespace {

using Conn = detail::Connection;

// The state lives as a direct child of its socket and is deleted with it, so no separate table has
// to be kept in step. Callers must expect null.
Conn *connOf(QTcpSocket *s)
{
    return s->findChild<Conn *>(QString(), Qt::FindDirectChildrenOnly);
}

QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 304:
        return "Not Modified";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 408:
        return "Request Timeout";
    case 413:
        return "Payload Too Large";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    // A code without an entry still gets a phrase, so the status line keeps its three parts.
    default:
        return "Status";
    }
}

enum class Parse
{
    Incomplete,
    Done,
    Bad,
    TooLarge
};

// Decodes a chunked body starting at `from`; on Done, `consumed` is where the
// next request starts. The body is held to `maxBody` while it arrives, and a
// size line too long to be a size is refused before it is read as a number.
Parse takeChunked(const QByteArray &buf, qsizetype from, qint64 maxBody, QByteArray &out, qsizetype &consumed)
{
    // Nothing is remembered between calls. On Incomplete the caller keeps its buffer, and decoding
    // starts again from the first chunk when more bytes arrive, which is why out is cleared.
    qsizetype pos = from;
    out.clear();
    for (;;) {
        const qsizetype eol = buf.indexOf("\r\n", pos);
        // A size line may still be on its way, but only up to 1024 bytes of it are waited for.
        if (eol < 0)
            return buf.size() - pos > 1024 ? Parse::Bad : Parse::Incomplete;
        // Anything after a semicolon is a chunk extension and is dropped: "1a;x=y" gives 26.
        const QByteArray digits = buf.mid(pos, eol - pos).split(';').first().trimmed();
        if (digits.isEmpty() || digits.size() > 15) // 15 hex digits stay far below qint64's limit
            return Parse::Bad;
        bool ok = false;
        const qint64 size = digits.toLongLong(&ok, 16);
        if (!ok || size < 0)
            return Parse::Bad;
        // Compared with the room left, so no sum can overflow. With a limit of 10 and 6 bytes
        // decoded, a chunk of 5 is refused as soon as its size line is read, before its data is
        // waited for.
        if (size > maxBody - out.size())
            return Parse::TooLarge;
        pos = eol + 2;
        if (size == 0) {
            // Trailers, if any, end with an empty line.
            const qsizetype end = buf.indexOf("\r\n", pos);
            if (end < 0)
                return Parse::Incomplete;
            if (end != pos) {
                const qsizetype trailerEnd = buf.indexOf("\r\n\r\n", pos);
                if (trailerEnd < 0)
                    return Parse::Incomplete;
                consumed = trailerEnd + 4;
            } else {
                // With no trailers the empty line follows the zero chunk directly, so only its two
                // bytes are skipped.
                consumed = end + 2;
            }
            return Parse::Done;
        }
        // The two extra bytes are the line end that closes the chunk. It is not part of the data,
        // and if it is not there the stated size was wrong.
        if (buf.size() - pos < size + 2)
            return Parse::Incomplete;
        if (buf.mid(pos + size, 2) != "\r\n")
            return Parse::Bad;
        out += buf.mid(pos, size);
        pos += size + 2;
    }
}

// A Content-Length value: digits only, within the body limit.
Parse contentLength(const QByteArray &value, qint64 maxBody, qint64 &length)
{
    length = 0;
    // An absent header reads as empty and means no body.
    if (value.isEmpty())
        return Parse::Done;
    // toLongLong would accept a sign, so "+5" and "-5" are turned away here.
    for (const char c : value) {
        if (c < '0' || c > '9')
            return Parse::Bad;
    }
    // Checked before the conversion: 15 digits fit a qint64, so the number below cannot overflow.
    if (value.size() > 15)
        return Parse::TooLarge;
    length = value.toLongLong();
    return length > maxBody ? Parse::TooLarge : Parse::Done;
}

QByteArray formatReply(const Response &response, bool head, bool keepAlive)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reason(response.status) + "\r\n";
    out += "Content-Type: " + response.contentType + "\r\n";
    // The length is that of the full body even when less is sent: a HEAD reply carries the headers
    // alone, and a reply with cutAfter set stops short of the length it announces.
    out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    for (const auto &[k, v] : response.headers)
        out += k + ": " + v + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    out += "\r\n";
    if (!head)
        out += response.cutAfter >= 0 ? response.body.left(response.cutAfter) : response.body;
    return out;
}

} // namespace

// Returns the first header of that name, ignoring case. An absent header and an empty one look the
// same to the caller.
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
{}

bool Responder::isConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void Responder::send(const Response &response) const
{
    if (!isConnected())
        return;
    Conn *conn = connOf(m_socket);
    if (!conn)
        return;
    // writeReady erases an entry once its reply is written, so a missing entry means answered or
    // dropped just as the flag does. A second send for the same request therefore does nothing.
    const auto it = conn->pending.find(m_serial);
    if (it == conn->pending.end() || it->answered)
        return; // answered already
    it->answered = true;
    if (response.cutAfter >= 0)
        it->keepAlive = false; // the connection ends with what was sent
    it->reply = formatReply(response, it->head, it->keepAlive);
    // The reply may stay in its entry for now: it goes out only when every earlier request has
    // been answered.
    conn->writeReady(m_socket);
}

// Drops the connection at once, without a reply and without sending what is still queued, unlike
// the orderly close in writeReady.
void Responder::hangUp() const
{
    if (isConnected())
        m_socket->abort();
}

void detail::Connection::writeReady(QTcpSocket *socket)
{
    // Relies on pending yielding the lowest serial first. If request 1 is answered before request
    // 0, its reply waits; answering 0 then writes both in one pass.
    for (auto it = pending.begin(); it != pending.end() && it.key() == nextToWrite && it->answered;) {
        socket->write(it->reply);
        // Copied before the erase, which makes the entry unreachable.
        const bool keepAlive = it->keepAlive;
        it = pending.erase(it);
        ++nextToWrite;
        if (!keepAlive) {
            // This was the last reply: later entries are dropped, and their responders find
            // nothing to answer. disconnectFromHost still sends what has been written before it
            // closes.
            closing = true;
            pending.clear();
            socket->disconnectFromHost();
            return;
        }
    }
    // Out now, not when the loop next turns: while requests of other
    // connections wait to be read, the loop reads and answers them all first,
    // and every reply written meanwhile would go out together at the end.
    socket->flush();
}

QList<FormPart> parseMultipart(const Request &request)
{
    QList<FormPart> parts;
    const QByteArray type = request.header("Content-Type");
    const qsizetype at = type.indexOf("boundary=");
    if (at < 0)
        return parts;
    // The value may be quoted and followed by other parameters; the bare boundary is what appears
    // in the body.
    QByteArray boundary = type.mid(at + 9).split(';').first().trimmed();
    if (boundary.startsWith('"') && boundary.endsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    const QByteArray delimiter = "--" + boundary;
    const QByteArray &body = request.body;
    qsizetype pos = body.indexOf(delimiter);
    // At the top of each round pos is at the start of a delimiter. Two dashes right after it mark
    // the end of the form.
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
        // Splitting on the line feed leaves a carriage return on each line, which trimmed removes.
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
                        // The size check matters for a lone quote, which both starts and ends with
                        // one.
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
        // The line end before a delimiter belongs to the delimiter, so it stays out of the data,
        // while a line end of the content's own is kept. A part with no delimiter after it is left
        // out; the parts before it are still returned.
        const qsizetype next = body.indexOf("\r\n" + delimiter, dataStart);
        if (next < 0)
            break;
        part.data = body.mid(dataStart, next - dataStart);
        parts.append(part);
        // Steps over that line end, back onto the delimiter that opens the next part.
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

// Returns the port actually bound, which matters when 0 is passed and the system picks one. A
// result of 0 means that listening failed.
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
    // One signal may stand for several waiting connections, so all of them are taken.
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
    // The handler can close the connection through its Responder, so the socket is watched and
    // checked again after each call.
    QPointer<QTcpSocket> alive(socket);
    // Answers a request that cannot be read and closes once it is written.
    auto refuse = [conn, socket](int status) {
        // The refusal takes a serial like any request, so it waits behind replies still owed to
        // earlier ones. The rest of the buffer is dropped, since where the next request starts is
        // unknown.
        const quint64 serial = conn->nextSerial++;
        conn->pending.insert(serial, {.keepAlive = false});
        conn->buffer.clear();
        conn->closing = true;
        Responder(socket, serial).send({status, "{}"});
    };
    // One read can bring several requests or only a piece of one, so requests are cut off until
    // the buffer holds no complete one.
    while (alive && !conn->closing) {
        const qsizetype headEnd = conn->buffer.indexOf("\r\n\r\n");
        if (headEnd < 0) {
            if (conn->buffer.size() > 64 * 1024)
                refuse(431);
            return;
        }
        Request req;
        const QList<QByteArray> lines = conn->buffer.left(headEnd).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        if (requestLine.size() != 3 || !requestLine.at(2).startsWith("HTTP/1.")) {
            refuse(400);
            return;
        }
        req.method = requestLine.at(0);
        // A scheme and host are put in front so that QUrl can parse a bare path. The path is
        // decoded here but the query is not, because QUrlQuery must split it first: in "x=1%262"
        // the ampersand belongs to the value.
        const QUrl target(QString::fromLatin1("http://x") + QString::fromLatin1(requestLine.at(1)));
        req.path = target.path(QUrl::FullyDecoded);
        req.query = QUrlQuery(target.query(QUrl::FullyEncoded));
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray l = lines.at(i).trimmed();
            const qsizetype colon = l.indexOf(':');
            if (colon > 0)
                req.headers.append({l.left(colon).trimmed(), l.mid(colon + 1).trimmed()});
        }
        const bool keepAlive = req.header("Connection").toLower() != "close";

        qsizetype consumed = 0;
        Parse parsed = Parse::Done;
        // Chunked encoding takes precedence, and Content-Length is then not looked at.
        const bool chunked = req.header("Transfer-Encoding").toLower().contains("chunked");
        qint64 length = 0;
        if (chunked)
            parsed = takeChunked(conn->buffer, headEnd + 4, m_maxBody, req.body, consumed);
        else if ((parsed = contentLength(req.header("Content-Length"), m_maxBody, length)) == Parse::Done)
            parsed = conn->buffer.size() - (headEnd + 4) < length ? Parse::Incomplete : Parse::Done;
        if (parsed == Parse::Bad) {
            refuse(400);
            return;
        }
        if (parsed == Parse::TooLarge) {
            refuse(413);
            return;
        }
        if (parsed == Parse::Incomplete) {
            // A client that waits for leave to send its body gets it once every
            // earlier reply has gone, so the interim reply cannot overtake them.
            if (!conn->continued && req.header("Expect").toLower() == "100-continue" &&
                conn->nextToWrite == conn->nextSerial) {
                conn->continued = true;
                socket->write("HTTP/1.1 100 Continue\r\n\r\n");
            }
            // The buffer is left untouched, so the headers are parsed again when more bytes come.
            // The continued flag keeps the interim reply from being sent each time.
            return;
        }
        if (!chunked) {
            req.body = conn->buffer.mid(headEnd + 4, length);
            consumed = headEnd + 4 + length;
        }
        conn->buffer.remove(0, consumed);
        conn->continued = false;
        const quint64 serial = conn->nextSerial++;
        // The entry must exist before the handler runs, because the handler may call send straight
        // away and send looks it up by serial.
        conn->pending.insert(serial, {.head = req.method == "HEAD", .keepAlive = keepAlive});
        if (!keepAlive)
            conn->closing = true; // what follows a "close" request is not read
        const Responder responder(socket, serial);
        if (m_handler)
            m_handler(req, responder);
        else
            responder.send({404, "{}"});
        if (!alive || socket->state() != QAbstractSocket::ConnectedState)
            return;
    }
}

} // namespace MiniHttp
