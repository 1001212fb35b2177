#include "platform/kv_store.h"

#include "platform/app_paths.h"
#include "platform/clock.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QObject>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
constexpr auto kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString folderInPlace(const QString &path)
{
    return QStringLiteral("设置文件 %1 的位置上是一个文件夹，登录状态和偏好无法保存").arg(path);
}

QString unsaved(const QString &path, const QString &why)
{
    return QStringLiteral("设置文件 %1 无法保存：%2").arg(path, why);
}

QString unreadable(const QString &path, const QString &why)
{
    return QStringLiteral("设置文件 %1 无法读取：%2").arg(path, why);
}

// The store's file as it is on disk now.
struct OnDisk
{
    enum class State
    {
        Missing,
        Read,
        Broken,     // not a JSON object, or larger than any store
        Unreadable, // there, but it cannot be read
    };
    State state = State::Missing;
    QJsonObject data;
    QString error;
};

OnDisk readFile(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return {OnDisk::State::Unreadable, {}, file.errorString()};
    const QByteArray bytes = file.read(KvStore::kMaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return {OnDisk::State::Unreadable, {}, file.errorString()};
    if (bytes.size() > KvStore::kMaxFileBytes)
        return {OnDisk::State::Broken};
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return {OnDisk::State::Broken};
    return {OnDisk::State::Read, doc.object()};
}

// Keeps a damaged file for inspection instead of overwriting it silently.
void keepAside(const QString &path)
{
    QFile::remove(path + QStringLiteral(".broken"));
    QFile::rename(path, path + QStringLiteral(".broken"));
}

// Held while a save reads the file again and puts its own in place, so two
// writers never merge from the same old file. None when the lock file cannot
// be made (a read-only folder, where the save fails anyway).
class SaveLock
{
public:
    explicit SaveLock(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (m_fd < 0)
            return;
        while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~SaveLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // lets the lock go
    }
    SaveLock(const SaveLock &) = delete;
    SaveLock &operator=(const SaveLock &) = delete;

private:
    int m_fd;
};

// The folder's list of names reaches the disk: without it, a power cut soon
// after the rename may bring back the file from before. Empty when it did,
// or when the file system cannot sync a folder.
QString syncFolder(const QString &dir)
{
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return qt_error_string(errno);
    const int rc = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    return rc == 0 || error == EINVAL ? QString() : qt_error_string(error);
}

} // namespace

KvStore &KvStore::instance()
{
    static KvStore store;
    return store;
}

KvStore::KvStore()
    : m_timers(std::make_unique<QObject>())
{}

KvStore::~KvStore()
{
    flush();
}

bool KvStore::open(const QString &path)
{
    flush(); // what was written to the previous file stays there
    m_path = path;
    m_data = {};
    m_changes.clear();
    m_problem.clear();
    if (path.isEmpty())
        return true;
    AppPaths::makePrivateDir(QFileInfo(path).absolutePath());

    if (QFileInfo(path).isDir()) {
        m_problem = folderInPlace(path);
        return false;
    }
    const OnDisk onDisk = readFile(path);
    switch (onDisk.state) {
    case OnDisk::State::Missing:
        return true;
    case OnDisk::State::Unreadable:
        m_problem = unreadable(path, onDisk.error);
        return false;
    case OnDisk::State::Broken:
        keepAside(path);
        return false;
    case OnDisk::State::Read:
        break;
    }
    m_data = onDisk.data;
    return true;
}

QString KvStore::text(const QString &key, const QString &fallback) const
{
    const QJsonValue v = m_data.value(key);
    return v.isString() ? v.toString() : fallback;
}

bool KvStore::flag(const QString &key, bool fallback) const
{
    const QJsonValue v = m_data.value(key);
    return v.isBool() ? v.toBool() : fallback;
}

double KvStore::number(const QString &key, double fallback) const
{
    const QJsonValue v = m_data.value(key);
    return v.isDouble() ? v.toDouble() : fallback;
}

bool KvStore::setValue(const QString &key, const QJsonValue &value)
{
    // Writing what is already there saves nothing: a start that sets the same
    // version keys again costs no disk write.
    if (const auto it = m_data.constFind(key); it != m_data.constEnd() && *it == value)
        return isOpen() && m_problem.isEmpty();
    m_data.insert(key, value);
    m_changes.insert(key, value);
    changed();
    return isOpen() && m_problem.isEmpty();
}

bool KvStore::remove(const QString &key)
{
    if (m_data.contains(key)) {
        m_data.remove(key);
        m_changes.insert(key, std::nullopt);
        changed();
    }
    return isOpen() && m_problem.isEmpty();
}

void KvStore::changed()
{
    if (!isOpen() || m_held)
        return;
    // A timer whose clock went away (tests swap clocks) never fires: start another.
    if (m_pendingSave && m_pendingSave->isActive())
        return;
    delete m_pendingSave.data();
    Timer *timer = Clock::instance().createTimer(m_timers.get());
    timer->setSingleShot(true);
    QObject::connect(timer, &Timer::timeout, timer, [this, timer] {
        m_pendingSave = nullptr;
        timer->deleteLater();
        save();
    });
    m_pendingSave = timer;
    timer->start(kSaveDelay);
}

void KvStore::holdSaves(bool hold)
{
    m_held = hold;
    if (!hold && !m_changes.isEmpty())
        changed();
}

bool KvStore::flush()
{
    if (m_pendingSave) {
        m_pendingSave->stop();
        m_pendingSave->deleteLater();
        m_pendingSave = nullptr;
    }
    if (m_changes.isEmpty())
        return isOpen() && m_problem.isEmpty();
    return save();
}

bool KvStore::save()
{
    if (m_path.isEmpty())
        return false;
    if (QFileInfo(m_path).isDir()) {
        m_problem = folderInPlace(m_path);
        return false;
    }
    const SaveLock lock(lockPath(m_path));
    // What another writer saved since stays: only the keys changed here are applied.
    const OnDisk onDisk = readFile(m_path);
    if (onDisk.state == OnDisk::State::Unreadable) {
        m_problem = unreadable(m_path, onDisk.error);
        return false;
    }
    if (onDisk.state == OnDisk::State::Broken)
        keepAside(m_path);
    // A file gone or damaged since is made again from what this store holds.
    QJsonObject merged = onDisk.state == OnDisk::State::Read ? onDisk.data : m_data;
    for (auto it = m_changes.cbegin(); it != m_changes.cend(); ++it) {
        if (it.value())
            merged.insert(it.key(), *it.value());
        else
            merged.remove(it.key());
    }

    QSaveFile file(m_path);
    bool saved = file.open(QIODevice::WriteOnly);
    if (saved) {
        file.setPermissions(kPrivateFile);
        file.write(QJsonDocument(merged).toJson(QJsonDocument::Compact));
        saved = file.commit();
    }
    if (!saved) {
        m_problem = unsaved(m_path, file.errorString());
        return false;
    }
    if (const QString error = syncFolder(QFileInfo(m_path).absolutePath()); !error.isEmpty()) {
        m_problem = unsaved(m_path, error);
        return false;
    }
    m_data = merged;
    m_changes.clear();
    m_problem.clear();
    return true;
}
