/*
 * Plays an upload server inside the test's own process. Each POST is parsed into an Upload and
 * recorded, and then the current mode decides whether it is stored and how its connection is
 * answered. Held uploads wait in a queue with their responders until releaseOne stores and answers
 * them in order of arrival. Stored bytes can be read back by GET.
 */
#include "fake_cloud_store.h"

#include "platform/app_settings.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

FakeCloudStore::FakeCloudStore(QObject *parent)
    : QObject(parent)
{
    m_server.setHandler(
        [this](const MiniHttp::Request &r, MiniHttp::Responder responder) { handle(r, std::move(responder)); });
}

bool FakeCloudStore::start(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port) != 0;
}

void FakeCloudStore::install() const
{
    // Works on a copy of the current settings, so everything but the upload address stays as it
    // was.
    AppSettings s = AppSettings::instance();
    s.uploadUrl = uploadUrl();
    AppSettings::setInstance(s);
}

void FakeCloudStore::failWith(int status, const QByteArray &body)
{
    // Switches the mode as well, so no setMode call is needed; uploads already held are not
    // affected.
    m_mode = Mode::Fail;
    m_failStatus = status;
    m_failBody = body;
}

bool FakeCloudStore::waitForUploads(int n, int timeoutMs)
{
    // Events are processed while waiting, so a client and this server can make progress on the
    // same thread. n counts all uploads since the store was created, not since this call.
    QDeadlineTimer deadline(timeoutMs);
    while (m_uploads.size() < n && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return m_uploads.size() >= n;
}

bool FakeCloudStore::heldConnected() const
{
    return std::any_of(m_held.begin(), m_held.end(), [](const Held &h) { return h.responder.isConnected(); });
}

bool FakeCloudStore::releaseOne()
{
    if (m_held.isEmpty())
        return false;
    // Taken off the list before answering, so heldCount has already dropped when the reply goes
    // out.
    const Held held = m_held.takeFirst();
    held.responder.send(storeAndAnswer(held.upload));
    return true;
}

MiniHttp::Response FakeCloudStore::storeAndAnswer(const Upload &upload)
{
    // A second upload with the same key replaces the first. The hash in the reply is the SHA-1 of
    // the bytes in hex.
    m_objects.insert(upload.key, upload.bytes);
    const QJsonObject reply{
        {QStringLiteral("key"), upload.key},
        {QStringLiteral("hash"),
         QString::fromLatin1(QCryptographicHash::hash(upload.bytes, QCryptographicHash::Sha1).toHex())},
    };
    return {200, QJsonDocument(reply).toJson(QJsonDocument::Compact)};
}

void FakeCloudStore::handle(const MiniHttp::Request &request, MiniHttp::Responder responder)
{
    if (request.method == "GET") {
        // The key is the path without its leading slash: "/a/b.jpg" looks up "a/b.jpg".
        const QString key = request.path.mid(1);
        if (m_objects.contains(key))
            responder.send({200, m_objects.value(key), "application/octet-stream"});
        else
            responder.send({404, R"({"error":"no such file or directory"})"});
        return;
    }
    if (request.method != "POST" || (request.path != QLatin1String("/upload") && request.path != QLatin1String("/"))) {
        responder.send({404, "{}"});
        return;
    }
    Upload upload;
    for (const MiniHttp::FormPart &part : MiniHttp::parseMultipart(request)) {
        if (part.name == "token")
            upload.token = QString::fromUtf8(part.data);
        else if (part.name == "key")
            upload.key = QString::fromUtf8(part.data);
        else if (part.name == "file") {
            upload.fileName = part.fileName;
            upload.bytes = part.data;
        }
    }
    // Recorded before the mode is looked at, so failed, held and silent uploads count in
    // waitForUploads too.
    m_uploads.append(upload);

    switch (m_mode) {
    case Mode::Store:
        responder.send(storeAndAnswer(upload));
        break;
    case Mode::Fail:
        responder.send({m_failStatus, m_failBody});
        break;
    case Mode::Hold:
        // Nothing is stored yet: contains(key) does not see this upload until releaseOne.
        m_held.append({upload, responder});
        break;
    case Mode::Silent:
        m_silent.append(responder);
        break;
    case Mode::StoreThenHangUp:
        // The response it returns is dropped on purpose; only the storing is wanted here.
        storeAndAnswer(upload);
        responder.hangUp();
        break;
    }
    // Comes after the mode has been carried out, so a slot already finds a held upload in
    // heldCount.
    Q_EMIT uploadArrived(upload.key);
}
