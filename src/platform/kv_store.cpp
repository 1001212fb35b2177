#include "platform/kv_store.h"

#include "platform/app_paths.h"
#include "platform/clock.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QObject>
#include <QPromise>
#include <QSaveFile>
#include <QThreadPool>

#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

namespace {
constexpr auto kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString folderInPlace(const QString &path)
{
    return QStringLiteral("设置文件 %1 的位置上是一个文件夹，登录状态和偏好无法保存").arg(path);
}

const QString kFolderReason = QStringLiteral("该位置是一个文件夹");
const QString kTooSlowReason = QStringLiteral("磁盘在%1秒内没有写完").arg(KvStore::kFlushBound.count() / 1000.0);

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

// A save as the worker does it: what it was given, and what it came to.
struct KvStore::SaveRun
{
    quint64 id = 0;
    QString path;
    QHash<QString, Change> sent;
    QJsonObject fallback; // the store's keys, for a file gone or damaged since

    bool ok = false;
    QJsonObject merged;
    QString problem;
    QString reason;

    // Between the worker and the store's thread.
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;

    // The store's thread only.
    bool applied = false;
    QPromise<bool> promise;
};

namespace {

// Reads the file again under the lock, applies the keys changed and puts the
// result in place: on the worker, touching nothing but `run`.
void saveOnWorker(KvStore::SaveRun &run)
{
    const QString &path = run.path;
    const auto failed = [&run](QString problem, QString reason) {
        run.ok = false;
        run.problem = std::move(problem);
        run.reason = std::move(reason);
    };
    if (QFileInfo(path).isDir())
        return failed(folderInPlace(path), kFolderReason);
    const SaveLock lock(KvStore::lockPath(path));
    // What another writer saved since stays: only the keys changed here are applied.
    const OnDisk onDisk = readFile(path);
    if (onDisk.state == OnDisk::State::Unreadable)
        return failed(unreadable(path, onDisk.error), onDisk.error);
    if (onDisk.state == OnDisk::State::Broken)
        keepAside(path);
    // A file gone or damaged since is made again from what this store holds.
    QJsonObject merged = onDisk.state == OnDisk::State::Read ? onDisk.data : run.fallback;
    for (auto it = run.sent.cbegin(); it != run.sent.cend(); ++it) {
        if (it->value)
            merged.insert(it.key(), *it->value);
        else
            merged.remove(it.key());
    }

    QSaveFile file(path);
    bool saved = file.open(QIODevice::WriteOnly);
    if (saved) {
        file.setPermissions(kPrivateFile);
        file.write(QJsonDocument(merged).toJson(QJsonDocument::Compact));
        saved = file.commit();
    }
    if (!saved)
        return failed(unsaved(path, file.errorString()), file.errorString());
    if (const QString error = syncFolder(QFileInfo(path).absolutePath()); !error.isEmpty())
        return failed(unsaved(path, error), error);
    run.ok = true;
    run.merged = std::move(merged);
}

} // namespace

KvStore &KvStore::instance()
{
    static KvStore store;
    return store;
}

// How a save's end reaches the store: while it lives, posted to its thread.
struct KvStore::Link
{
    std::mutex mutex;
    KvStore *store = nullptr;
    QObject *receiver = nullptr;
};

KvStore::KvStore()
    : m_timers(std::make_unique<QObject>())
    , m_worker(std::make_unique<QThreadPool>())
    , m_link(std::make_shared<Link>())
{
    m_worker->setMaxThreadCount(1);
    m_link->store = this;
    m_link->receiver = m_timers.get();
}

KvStore::~KvStore()
{
    flush();
    {
        const std::lock_guard lock(m_link->mutex);
        m_link->store = nullptr;
    }
    bool stuck = false;
    if (m_lastRun) {
        const std::lock_guard lock(m_lastRun->mutex);
        stuck = !m_lastRun->done;
    }
    // A save stuck on the disk keeps its worker: the program ends without
    // waiting for it (the saves before it ended, or are stuck behind it).
    if (stuck)
        (void)m_worker.release();
}

bool KvStore::open(const QString &path)
{
    flush(); // what was written to the previous file stays there
    m_path = path;
    m_data = {};
    m_changes.clear();
    m_problem.clear();
    m_problemReason.clear();
    if (path.isEmpty())
        return true;
    AppPaths::makePrivateDir(QFileInfo(path).absolutePath());

    if (QFileInfo(path).isDir()) {
        m_problem = folderInPlace(path);
        m_problemReason = kFolderReason;
        return false;
    }
    const OnDisk onDisk = readFile(path);
    switch (onDisk.state) {
    case OnDisk::State::Missing:
        return true;
    case OnDisk::State::Unreadable:
        m_problem = unreadable(path, onDisk.error);
        m_problemReason = onDisk.error;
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
    m_changes.insert(key, Change{value, ++m_seq});
    changed();
    return isOpen() && m_problem.isEmpty();
}

bool KvStore::remove(const QString &key)
{
    if (m_data.contains(key)) {
        m_data.remove(key);
        m_changes.insert(key, Change{std::nullopt, ++m_seq});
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
        if (!m_changes.isEmpty())
            startSave();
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

void KvStore::stopPendingSave()
{
    if (!m_pendingSave)
        return;
    m_pendingSave->stop();
    m_pendingSave->deleteLater();
    m_pendingSave = nullptr;
}

bool KvStore::isIdle() const
{
    return m_running == 0 && !(m_pendingSave && m_pendingSave->isActive());
}

std::shared_ptr<KvStore::SaveRun> KvStore::startSave()
{
    stopPendingSave();
    auto run = std::make_shared<SaveRun>();
    run->id = m_lastRun ? m_lastRun->id + 1 : 1;
    run->path = m_path;
    run->sent = m_changes;
    run->fallback = m_data;
    run->promise.start();
    m_lastRun = run;
    ++m_running;
    m_worker->start([run, link = m_link] {
        saveOnWorker(*run);
        {
            const std::lock_guard lock(run->mutex);
            run->done = true;
        }
        run->ended.notify_all();
        // Posted while the store lives (its destructor lets go of the link
        // under this lock first); a post still queued goes with the receiver.
        const std::lock_guard lock(link->mutex);
        if (!link->store)
            return;
        KvStore *store = link->store;
        QMetaObject::invokeMethod(
            link->receiver,
            [run, store] {
                if (!run->applied)
                    store->apply(*run);
            },
            Qt::QueuedConnection);
    });
    return run;
}

void KvStore::apply(SaveRun &run)
{
    run.applied = true;
    --m_running;
    // A save that ended before a later one was applied tells nothing newer.
    if (run.id > m_appliedRun && run.path == m_path) {
        m_appliedRun = run.id;
        if (run.ok) {
            for (auto it = run.sent.cbegin(); it != run.sent.cend(); ++it) {
                const auto now = m_changes.constFind(it.key());
                if (now != m_changes.cend() && now->seq == it->seq)
                    m_changes.erase(now);
            }
            // What the file holds now, with what was changed since on top.
            m_data = run.merged;
            for (auto it = m_changes.cbegin(); it != m_changes.cend(); ++it) {
                if (it->value)
                    m_data.insert(it.key(), *it->value);
                else
                    m_data.remove(it.key());
            }
            m_problem.clear();
            m_problemReason.clear();
        } else {
            m_problem = run.problem;
            m_problemReason = run.reason;
        }
    }
    run.promise.addResult(run.ok);
    run.promise.finish();
}

QFuture<bool> KvStore::saveNow()
{
    if (!isOpen()) {
        QPromise<bool> none;
        none.start();
        none.addResult(false);
        none.finish();
        return none.future();
    }
    // Nothing pending, nothing out and nothing failed: all is on disk.
    if (m_changes.isEmpty() && m_running == 0 && m_problem.isEmpty()) {
        QPromise<bool> saved;
        saved.start();
        saved.addResult(true);
        saved.finish();
        return saved.future();
    }
    return startSave()->promise.future();
}

bool KvStore::flush()
{
    if (!isOpen()) {
        stopPendingSave();
        return false;
    }
    // Nothing pending, nothing out and nothing failed: all is on disk.
    if (m_changes.isEmpty() && m_running == 0 && m_problem.isEmpty()) {
        stopPendingSave();
        return true;
    }
    // A save given up on is still stuck: waiting again would only add to
    // the time closing takes (the exit's flush, then the store's own).
    if (m_stuck) {
        const std::lock_guard lock(m_stuck->mutex);
        if (!m_stuck->done)
            return false;
    }
    const std::shared_ptr<SaveRun> run = startSave();
    bool done = false;
    {
        std::unique_lock lock(run->mutex);
        done = run->ended.wait_for(lock, kFlushBound, [&run] { return run->done; });
    }
    m_stuck = done ? nullptr : run;
    if (!done) {
        m_problem = unsaved(m_path, kTooSlowReason);
        m_problemReason = kTooSlowReason;
        return false;
    }
    // The saves before it ended too (one worker, in order); this one tells.
    if (!run->applied)
        apply(*run);
    return run->ok;
}
