#include "platform/single_instance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>

#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int kConnectTimeoutMs = 500;
constexpr int kWriteTimeoutMs = 2000;

// A folder of this user's alone: owned by it, not a link, closed to everyone else.
bool isPrivateDir(const QString &dir)
{
    struct stat st = {};
    if (::lstat(QFile::encodeName(dir).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

QString socketPathFor(const QString &name)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateDir(runtime))
        return QDir(runtime).filePath(name);
    // The temporary folder is shared: another user may have made this folder
    // first to catch the arguments, so it is used only when it is ours.
    const QString dir = QDir(QDir::tempPath()).filePath(QStringLiteral("qingyouce-%1").arg(::getuid()));
    ::mkdir(QFile::encodeName(dir).constData(), 0700); // fails harmlessly when it exists
    return isPrivateDir(dir) ? QDir(dir).filePath(name) : QString();
}
} // namespace

SingleInstance::SingleInstance(QString name, QObject *parent)
    : QObject(parent)
    , m_path(socketPathFor(name))
{
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
}

SingleInstance::~SingleInstance() = default;

QByteArray SingleInstance::message(const QStringList &arguments)
{
    // Whole arguments only: a message cut in the middle would not parse.
    QJsonArray kept;
    qint64 size = 2; // the brackets
    for (const QString &argument : arguments) {
        const qint64 more =
            QJsonDocument(QJsonArray{argument}).toJson(QJsonDocument::Compact).size() - 2 + (kept.isEmpty() ? 0 : 1);
        if (size + more > kMaxMessage)
            break;
        kept.append(argument);
        size += more;
    }
    return QJsonDocument(kept).toJson(QJsonDocument::Compact);
}

bool SingleInstance::ensureSingle(const QStringList &arguments)
{
    if (m_path.isEmpty())
        return true; // no private place for the socket: run unguarded
    // Always ask first: a second listener would silently take the name over.
    {
        QLocalSocket socket;
        socket.connectToServer(m_path);
        if (socket.waitForConnected(kConnectTimeoutMs)) {
            socket.write(message(arguments));
            socket.waitForBytesWritten(kWriteTimeoutMs);
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState)
                socket.waitForDisconnected(kWriteTimeoutMs);
            return false;
        }
    }
    // Nobody answered: a socket file left here is stale (a crashed instance).
    QLocalServer::removeServer(m_path);
    m_server.setSocketOptions(QLocalServer::NoOptions);
    if (!m_server.listen(m_path))
        return true; // cannot guard; run anyway rather than refuse to start
    return true;
}

void SingleInstance::onConnection()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        auto *buffer = new QByteArray;
        connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer] {
            *buffer += socket->readAll();
            if (buffer->size() > kMaxMessage) {
                buffer->clear();
                socket->abort();
            }
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            const QByteArray message = *buffer;
            delete buffer;
            socket->deleteLater();
            if (message.isEmpty() || message.size() > kMaxMessage)
                return;
            QJsonParseError error{};
            const QJsonDocument doc = QJsonDocument::fromJson(message, &error);
            if (error.error != QJsonParseError::NoError || !doc.isArray())
                return;
            QStringList args;
            for (const QJsonValue &v : doc.array()) {
                if (!v.isString())
                    return;
                args << v.toString();
            }
            Q_EMIT secondStart(args);
        });
    }
}
