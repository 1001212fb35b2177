#include "platform/single_instance.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>

#include <unistd.h>

namespace {
constexpr int kConnectTimeoutMs = 500;
constexpr int kWriteTimeoutMs = 2000;

QString socketPathFor(const QString &name)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return QDir(runtime).filePath(name);
    // The temporary folder is shared between users: keep each user's own.
    return QDir(QDir::tempPath()).filePath(name + QLatin1Char('-') + QString::number(::getuid()));
}
} // namespace

SingleInstance::SingleInstance(QString name, QObject *parent)
    : QObject(parent)
    , m_path(socketPathFor(name))
{
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::ensureSingle(const QStringList &arguments)
{
    // Always ask first: a second listener would silently take the name over.
    {
        QLocalSocket socket;
        socket.connectToServer(m_path);
        if (socket.waitForConnected(kConnectTimeoutMs)) {
            const QByteArray message =
                QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact);
            socket.write(message.left(kMaxMessage));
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
