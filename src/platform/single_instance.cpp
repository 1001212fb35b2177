#include "platform/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {
constexpr int kConnectTimeoutMs = 500;
constexpr int kRetryMs = 50;
constexpr qint64 kMaxRecordedPath = 4096;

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

// The socket's name for the copies of one configuration folder.
QString nameFor(const QString &name, const QString &configDir)
{
    if (configDir.isEmpty())
        return name;
    const QFileInfo info(configDir);
    const QString dir = info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    const QByteArray hash = QCryptographicHash::hash(QFile::encodeName(dir), QCryptographicHash::Sha1).toHex();
    return name + QLatin1Char('-') + QString::fromLatin1(hash.left(16));
}
} // namespace

SingleInstance::SingleInstance(QString configDir, QString name, QObject *parent)
    : QObject(parent)
    , m_dir(std::move(configDir))
    , m_path(socketPathFor(nameFor(name, m_dir)))
{
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
}

SingleInstance::~SingleInstance()
{
    m_server.close();
    if (m_lock >= 0)
        ::close(m_lock); // lets the folder go
}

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

SingleInstance::Lock SingleInstance::takeLock()
{
    const QByteArray path = QFile::encodeName(QDir(m_dir).filePath(kLockName));
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC); // a read-only folder that has the file
    if (fd < 0)
        return Lock::Unusable;
    int rc = 0;
    while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc == 0) {
        m_lock = fd; // held until this copy ends
        return Lock::Taken;
    }
    const bool held = errno == EWOULDBLOCK;
    ::close(fd);
    return held ? Lock::Held : Lock::Unusable;
}

void SingleInstance::listen()
{
    if (m_path.isEmpty())
        return;
    // This copy holds the folder: a socket file left here is stale (a crashed copy).
    QLocalServer::removeServer(m_path);
    m_server.setSocketOptions(QLocalServer::NoOptions);
    if (!m_server.listen(m_path))
        return;
    // Where a later start finds it, whatever its own environment says.
    const QByteArray recorded = QFile::encodeName(m_path);
    if (::ftruncate(m_lock, 0) != 0 || ::pwrite(m_lock, recorded.constData(), recorded.size(), 0) != recorded.size())
        return; // a later start then tries the path its own environment gives
}

QString SingleInstance::recordedPath() const
{
    QFile file(QDir(m_dir).filePath(kLockName));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString path = QFile::decodeName(file.read(kMaxRecordedPath));
    // Only a socket in a folder of this user's alone is spoken to.
    return !path.isEmpty() && isPrivateDir(QFileInfo(path).absolutePath()) ? path : QString();
}

qint64 SingleInstance::holderPid() const
{
    // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF": the holder's process
    // and the locked file's device and inode.
    struct stat st = {};
    if (::stat(QFile::encodeName(QDir(m_dir).filePath(kLockName)).constData(), &st) != 0)
        return 0;
    const QByteArray file = QByteArray::number(::major(st.st_dev), 16).rightJustified(2, '0') + ':' +
                            QByteArray::number(::minor(st.st_dev), 16).rightJustified(2, '0') + ':' +
                            QByteArray::number(quint64(st.st_ino));
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 6 && fields.at(1) == "FLOCK" && fields.at(5) == file)
            return fields.at(4).toLongLong();
    }
    return 0;
}

SingleInstance::Reach SingleInstance::handOver(const QString &path, const QStringList &arguments,
                                               const QDeadlineTimer &deadline, qint64 *pid)
{
    if (path.isEmpty())
        return Reach::Nobody;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return Reach::Nobody;
    struct ucred peer = {};
    socklen_t length = sizeof peer;
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.pid > 0)
        *pid = peer.pid;
    socket.write(message(arguments) + '\n');
    // Its answer says it took them: a connection alone does not, since the
    // system accepts one for a copy that is stopped or hangs.
    QByteArray answer;
    while (!answer.contains('\n') && socket.state() == QLocalSocket::ConnectedState && !deadline.hasExpired()) {
        socket.waitForReadyRead(int(std::max<qint64>(1, std::min<qint64>(deadline.remainingTime(), kRetryMs))));
        answer += socket.readAll();
    }
    answer += socket.readAll();
    socket.abort();
    return answer.startsWith(kRaised) ? Reach::Answered : Reach::Unanswered;
}

bool SingleInstance::ensureSingle(const QStringList &arguments)
{
    switch (m_dir.isEmpty() ? Lock::Unusable : takeLock()) {
    case Lock::Taken:
        listen();
        return true;
    case Lock::Held: {
        // The first copy may be starting and not listen yet.
        const QDeadlineTimer deadline(kHandOverMs);
        qint64 pid = 0;
        for (;;) {
            Reach reach = handOver(recordedPath(), arguments, deadline, &pid);
            if (reach == Reach::Nobody)
                reach = handOver(m_path, arguments, deadline, &pid);
            if (reach == Reach::Answered)
                return false;
            if (deadline.hasExpired())
                break;
            if (reach == Reach::Nobody)
                QThread::msleep(kRetryMs);
        }
        if (pid == 0)
            pid = holderPid();
        m_problem = pid > 0
                        ? QStringLiteral("青柚册已在运行（进程号 %1，设置文件夹 %2），但没有回应。"
                                         "如果它一直没有回应，可在终端执行 kill %1 结束它（仍不结束时执行 kill -9 "
                                         "%1），再重新打开青柚册。")
                              .arg(pid)
                              .arg(m_dir)
                        : QStringLiteral("青柚册已在运行（设置文件夹 %1），但没有回应。"
                                         "如果它一直没有回应，可在系统监视器中结束 qingyouce 进程，再重新打开青柚册。")
                              .arg(m_dir);
        return false;
    }
    case Lock::Unusable:
        break;
    }
    // No lock to go by: the socket alone decides.
    if (m_path.isEmpty())
        return true; // no private place for the socket: run unguarded
    // Always ask first: a second listener would silently take the name over.
    qint64 pid = 0;
    if (handOver(m_path, arguments, QDeadlineTimer(kHandOverMs), &pid) != Reach::Nobody)
        return false;
    // Nobody answered: a socket file left here is stale (a crashed instance).
    QLocalServer::removeServer(m_path);
    m_server.setSocketOptions(QLocalServer::NoOptions);
    m_server.listen(m_path); // when it cannot, run anyway rather than refuse to start
    return true;
}

namespace {

// The arguments of a message; nothing when it is not a JSON array of texts.
std::optional<QStringList> argumentsOf(const QByteArray &message)
{
    if (message.isEmpty() || message.size() > SingleInstance::kMaxMessage)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(message, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    QStringList args;
    for (const QJsonValue &v : doc.array()) {
        if (!v.isString())
            return std::nullopt;
        args << v.toString();
    }
    return args;
}

} // namespace

void SingleInstance::onConnection()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        auto taken = std::make_shared<bool>(false);
        // A message ends at its line break, and is answered once the window
        // is raised; one that ends with the connection (an older start) is
        // taken then.
        const auto take = [this, buffer, taken](const QByteArray &message) {
            if (std::exchange(*taken, true))
                return false;
            buffer->clear();
            const std::optional<QStringList> args = argumentsOf(message);
            if (args)
                Q_EMIT secondStart(*args);
            return args.has_value();
        };
        connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer, take] {
            *buffer += socket->readAll();
            if (const qsizetype end = buffer->indexOf('\n'); end >= 0) {
                if (take(buffer->left(end))) {
                    socket->write(kRaised);
                    socket->flush();
                }
                socket->disconnectFromServer();
            } else if (buffer->size() > kMaxMessage) {
                buffer->clear();
                socket->abort();
            }
        });
        connect(socket, &QLocalSocket::disconnected, this, [socket, buffer, take] {
            *buffer += socket->readAll();
            take(*buffer);
            socket->deleteLater();
        });
    }
}
