#include "filetools/safe_file_ops.h"

#include "filetools/file_names.h"

#include <QFile>
#include <QMutex>
#include <QScopeGuard>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace SafeFileOps {

namespace {

constexpr int kMaxNumbered = 9999;
constexpr char kTempPrefix[] = ".qyc-";
constexpr char kTempSuffix[] = ".part";
constexpr int kTempRandom = 6; // the XXXXXX of mkostemps

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

QByteArray join(const QByteArray &dir, const QByteArray &name)
{
    return dir.endsWith('/') ? dir + name : dir + '/' + name;
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

Result failed(int error)
{
    return {Status::Failed,
            describe(Status::Failed) + QStringLiteral("：") + QString::fromLocal8Bit(std::strerror(error))};
}

Result changedWhileCopied()
{
    return {Status::Failed, QStringLiteral("原文件在复制时被改动，未复制")};
}

bool sameVersion(const struct stat &a, const struct stat &b)
{
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// The process's umask, read without changing it (umask() would, for every thread).
mode_t currentUmask()
{
    static const mode_t mask = [] {
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : status.readAll().split('\n')) {
                if (line.startsWith("Umask:"))
                    return mode_t(line.mid(6).trimmed().toUInt(nullptr, 8));
            }
        }
        return mode_t(022);
    }();
    return mask;
}

QMutex &probeMutex()
{
    static QMutex mutex;
    return mutex;
}

WriteProbe &probeSlot()
{
    static WriteProbe probe;
    return probe;
}

// errno to fail the next piece with, 0 to go on.
int probe(qint64 written)
{
    WriteProbe copy;
    {
        QMutexLocker lock(&probeMutex());
        copy = probeSlot();
    }
    return copy ? copy(written) : 0;
}

// The temporary files being written now: a second run in the same folder
// must not take them for leftovers.
QMutex &liveMutex()
{
    static QMutex mutex;
    return mutex;
}

QSet<QByteArray> &liveTemps()
{
    static QSet<QByteArray> set;
    return set;
}

// A hidden file beside the target for a copy or an output in progress:
// removed on every way out unless it was linked into place.
class TempFile
{
public:
    explicit TempFile(const QByteArray &dir)
        : m_path(join(dir, QByteArray(kTempPrefix) + QByteArray(kTempRandom, 'X') + kTempSuffix))
    {
        QMutexLocker lock(&liveMutex());
        m_fd = ::mkostemps(m_path.data(), int(sizeof kTempSuffix) - 1, O_CLOEXEC);
        if (m_fd >= 0)
            liveTemps().insert(m_path);
    }
    ~TempFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        QMutexLocker lock(&liveMutex());
        if (liveTemps().remove(m_path))
            ::unlink(m_path.constData());
    }
    Q_DISABLE_COPY_MOVE(TempFile)

    [[nodiscard]] bool ok() const { return m_fd >= 0; }
    [[nodiscard]] int fd() const { return m_fd; }
    [[nodiscard]] const QByteArray &path() const { return m_path; }
    // Closes the file; false (errno set) when the last writes failed.
    bool close()
    {
        const int fd = std::exchange(m_fd, -1);
        return ::close(fd) == 0;
    }
    // Under its real name now: the hidden name is gone or about to go.
    void placed()
    {
        QMutexLocker lock(&liveMutex());
        liveTemps().remove(m_path);
    }

private:
    QByteArray m_path;
    int m_fd = -1;
};

bool writeAll(int fd, const char *data, qint64 size)
{
    qint64 written = 0;
    while (size > 0) {
        if (const int error = probe(written)) {
            errno = error;
            return false;
        }
        const ssize_t n = ::write(fd, data, size_t(std::min<qint64>(size, 1 << 30)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
        written += n;
    }
    return true;
}

// Copies what `in` holds into `out`, in the kernel where it can. Gives the
// bytes copied, or -1 (errno set).
qint64 copyContents(int in, int out)
{
    bool kernelCopy = true;
    qint64 copied = 0;
    for (;;) {
        if (const int error = probe(copied)) {
            errno = error;
            return -1;
        }
        if (kernelCopy) {
            const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(1) << 30, 0);
            if (n > 0) {
                copied += n;
                continue;
            }
            if (n == 0)
                return copied;
            if (errno == EINTR)
                continue;
            if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != EPERM)
                return -1;
            kernelCopy = false; // the buffered loop picks up where it stopped
        }
        static thread_local std::unique_ptr<char[]> buffer(new char[1 << 20]);
        const ssize_t n = ::read(in, buffer.get(), 1 << 20);
        if (n == 0)
            return copied;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (!writeAll(out, buffer.get(), n))
            return -1;
        copied += n;
    }
}

// Opens `src` for reading if it is a regular file, not following a link.
Result openSource(const QByteArray &src, int *fd, struct stat *st)
{
    *fd = ::open(src.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (*fd < 0) {
        if (errno == ENOENT)
            return {Status::Missing, describe(Status::Missing)};
        if (errno == ELOOP)
            return {Status::NotAFile, describe(Status::NotAFile)};
        return failed(errno);
    }
    if (::fstat(*fd, st) != 0)
        return failed(errno);
    if (!S_ISREG(st->st_mode))
        return {Status::NotAFile, describe(Status::NotAFile)};
    return {Status::Done, {}};
}

// Links `tmp` in as `dst` only if `dst` does not exist; `tmp` goes either way.
Result linkIntoPlace(TempFile &tmp, const QByteArray &dst)
{
    if (::renameat2(AT_FDCWD, tmp.path().constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE) == 0) {
        tmp.placed();
        return {Status::Done, {}};
    }
    int error = errno;
    if (error == EINVAL || error == ENOSYS) {
        // A file system without atomic no-replace renames: a hard link never replaces either.
        if (::link(tmp.path().constData(), dst.constData()) == 0)
            return {Status::Done, {}}; // the temporary name goes with `tmp`
        error = errno;
    }
    if (error == EEXIST)
        return {Status::Exists, describe(Status::Exists)};
    return failed(error);
}

// Removes `path` if it is still the file this program put there.
void removeOwn(const QByteArray &path, ino_t ino, dev_t dev)
{
    struct stat st;
    if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_ino == ino && st.st_dev == dev)
        ::unlink(path.constData());
}

bool syncFolder(const QByteArray &dir)
{
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    errno = error;
    return ok;
}

struct Copied
{
    struct stat source
    {
    }; // the source as it was copied
    struct stat copy
    {
    }; // the copy under its real name
};

// `flush`: the copy's bytes and its folder entry are on disk before this returns.
Result copyImpl(const QByteArray &src, const QByteArray &dst, bool flush, Copied *copied)
{
    int inFd = -1;
    struct stat before;
    const Result opened = openSource(src, &inFd, &before);
    const auto closeIn = qScopeGuard([inFd] {
        if (inFd >= 0)
            ::close(inFd);
    });
    if (!opened.ok())
        return opened;
    if (::access(dst.constData(), F_OK) == 0)
        return {Status::Exists, describe(Status::Exists)}; // saves copying what cannot be linked in
    TempFile tmp(folderOf(dst));
    if (!tmp.ok())
        return failed(errno);
    const qint64 bytes = copyContents(inFd, tmp.fd());
    if (bytes < 0)
        return failed(errno);
    // A photo still being written (a card reader, a sync client) would give
    // a copy of the wrong length under the right name.
    struct stat after;
    if (::fstat(inFd, &after) != 0)
        return failed(errno);
    if (bytes != before.st_size || !sameVersion(before, after))
        return changedWhileCopied();
    ::fchmod(tmp.fd(), before.st_mode & 0777 & ~currentUmask());
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ::futimens(tmp.fd(), times);
    if (flush && ::fsync(tmp.fd()) != 0)
        return failed(errno);
    struct stat copy;
    if (::fstat(tmp.fd(), &copy) != 0)
        return failed(errno);
    if (!tmp.close())
        return failed(errno);
    const Result placed = linkIntoPlace(tmp, dst);
    if (!placed.ok())
        return placed;
    if (flush && !syncFolder(folderOf(dst))) {
        const int error = errno;
        removeOwn(dst, copy.st_ino, copy.st_dev);
        return failed(error);
    }
    if (copied)
        *copied = {before, copy};
    return placed;
}

QByteArray numberedName(const QByteArray &name, int n)
{
    const qsizetype dot = name.lastIndexOf('.');
    QByteArray stem = dot > 0 ? name.left(dot) : name;
    const QByteArray ext = dot > 0 ? name.mid(dot) : QByteArray();
    const QByteArray mark = " (" + QByteArray::number(n) + ')';
    while (!stem.isEmpty() && stem.size() + mark.size() + ext.size() > FileNames::kMaxNameBytes) {
        // A UTF-8 character goes whole: its continuation bytes, then its lead byte.
        while (stem.size() > 1 && (uchar(stem.back()) & 0xC0) == 0x80)
            stem.chop(1);
        stem.chop(1);
    }
    return stem + mark + ext;
}

bool isLeftoverName(const char *name)
{
    const size_t prefix = sizeof kTempPrefix - 1;
    const size_t suffix = sizeof kTempSuffix - 1;
    if (std::strlen(name) != prefix + kTempRandom + suffix || std::strncmp(name, kTempPrefix, prefix) != 0 ||
        std::strcmp(name + prefix + kTempRandom, kTempSuffix) != 0)
        return false;
    for (size_t i = prefix; i < prefix + kTempRandom; ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

} // namespace

QString describe(Status status)
{
    switch (status) {
    case Status::Done:
        return {};
    case Status::Exists:
        return QStringLiteral("目标位置已有同名文件，已跳过");
    case Status::Missing:
        return QStringLiteral("文件已不存在");
    case Status::NotAFile:
        return QStringLiteral("不是普通文件，已跳过");
    case Status::Failed:
        return QStringLiteral("操作失败");
    }
    return {};
}

Result copyFile(const QByteArray &src, const QByteArray &dst)
{
    return copyImpl(src, dst, false, nullptr);
}

Result moveFile(const QByteArray &src, const QByteArray &dst)
{
    struct stat st;
    if (::lstat(src.constData(), &st) != 0)
        return errno == ENOENT ? Result{Status::Missing, describe(Status::Missing)} : failed(errno);
    if (!S_ISREG(st.st_mode))
        return {Status::NotAFile, describe(Status::NotAFile)};
    if (::renameat2(AT_FDCWD, src.constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE) == 0)
        return {Status::Done, {}};
    const int error = errno;
    if (error == EEXIST)
        return {Status::Exists, describe(Status::Exists)};
    if (error == EINVAL || error == ENOSYS) {
        // No atomic no-replace rename here: a hard link never replaces either.
        if (::link(src.constData(), dst.constData()) == 0) {
            if (::unlink(src.constData()) == 0)
                return {Status::Done, {}};
            const int unlinkError = errno;
            removeOwn(dst, st.st_ino, st.st_dev); // one file under two names is no move
            return failed(unlinkError);
        }
        if (errno == EEXIST)
            return {Status::Exists, describe(Status::Exists)};
        if (errno != EXDEV && errno != EPERM)
            return failed(errno);
    } else if (error != EXDEV) {
        return failed(error);
    }
    // Another device: the source goes only once its copy and the copy's
    // folder entry are on disk, and only if it is still what was copied.
    Copied copied;
    const Result copy = copyImpl(src, dst, true, &copied);
    if (!copy.ok())
        return copy;
    struct stat now;
    if (::lstat(src.constData(), &now) != 0 || now.st_ino != copied.source.st_ino ||
        now.st_dev != copied.source.st_dev || !sameVersion(now, copied.source)) {
        removeOwn(dst, copied.copy.st_ino, copied.copy.st_dev);
        return {Status::Failed, QStringLiteral("原文件在移动时被改动，已保留原文件")};
    }
    if (::unlink(src.constData()) != 0) {
        const int unlinkError = errno;
        removeOwn(dst, copied.copy.st_ino, copied.copy.st_dev);
        return {Status::Failed, QStringLiteral("无法删除原文件（%1），已保留原文件")
                                    .arg(QString::fromLocal8Bit(std::strerror(unlinkError)))};
    }
    return {Status::Done, {}};
}

Result writeNew(const QString &dir, const QByteArray &preferredName, const QByteArray &bytes, QByteArray *writtenName,
                IfTaken ifTaken)
{
    const QByteArray folder = native(dir);
    TempFile tmp(folder);
    if (!tmp.ok())
        return failed(errno);
    ::fchmod(tmp.fd(), 0666 & ~currentUmask());
    if (!writeAll(tmp.fd(), bytes.constData(), bytes.size()) || !tmp.close())
        return failed(errno);
    const auto done = [&](const QByteArray &name) {
        if (writtenName)
            *writtenName = name;
        return Result{Status::Done, {}};
    };
    if (ifTaken == IfTaken::ReplaceFile) {
        const QByteArray target = join(folder, preferredName);
        struct stat st;
        // A rename replaces the folder entry itself: a link there would be
        // replaced, never followed. Only a regular file is replaced at all.
        if (::lstat(target.constData(), &st) == 0 && S_ISREG(st.st_mode)) {
            if (::rename(tmp.path().constData(), target.constData()) != 0)
                return failed(errno);
            tmp.placed();
            return done(preferredName);
        }
    }
    for (int n = 1; n <= kMaxNumbered; ++n) {
        const QByteArray name = n == 1 ? preferredName : numberedName(preferredName, n);
        const Result placed = linkIntoPlace(tmp, join(folder, name));
        if (placed.ok())
            return done(name);
        if (placed.status != Status::Exists)
            return placed;
    }
    return {Status::Exists, describe(Status::Exists)};
}

int removeLeftovers(const QString &dir)
{
    const int fd = ::open(native(dir).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return 0;
    DIR *d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return 0;
    }
    QList<QByteArray> found;
    while (const dirent *e = ::readdir(d)) {
        if (isLeftoverName(e->d_name))
            found << QByteArray(e->d_name);
    }
    int removed = 0;
    const QByteArray folder = native(dir);
    QMutexLocker lock(&liveMutex());
    for (const QByteArray &name : std::as_const(found)) {
        struct stat st;
        if (liveTemps().contains(join(folder, name)) ||
            ::fstatat(fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (::unlinkat(fd, name.constData(), 0) == 0)
            ++removed;
    }
    ::closedir(d); // closes fd too
    return removed;
}

bool sameEntry(const QString &a, const QString &b)
{
    struct stat sa;
    struct stat sb;
    return ::stat(native(a).constData(), &sa) == 0 && ::stat(native(b).constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void setWriteProbe(WriteProbe probe)
{
    QMutexLocker lock(&probeMutex());
    probeSlot() = std::move(probe);
}

} // namespace SafeFileOps
