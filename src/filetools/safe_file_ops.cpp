#include "filetools/safe_file_ops.h"

#include "filetools/file_names.h"
#include "filetools/link_entries.h"
#include "filetools/volume_identity.h"
#include "platform/native_file.h"

#include <QFile>
#include <QMutex>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <memory>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace SafeFileOps {

namespace {

constexpr int kMaxNumbered = 9999;
constexpr char kTempPrefix[] = ".qyc-";
constexpr char kTempSuffix[] = ".part";
constexpr int kTempRandom = 6; // letters and digits between the two

Result failed(int error)
{
    return {Status::Failed,
            describe(Status::Failed) + QStringLiteral("：") + QString::fromLocal8Bit(std::strerror(error))};
}

// A failure where the copy goes: the run writes nothing more there.
Result failedAtTarget(int error)
{
    Result out = failed(error);
    out.atTarget = true;
    return out;
}

Result targetGone()
{
    return {Status::Failed, kTargetGone, true};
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

// A test's hook, set from the test's thread and read by the workers.
template <typename Hook> class HookSlot
{
public:
    Hook get()
    {
        QMutexLocker lock(&m_mutex);
        return m_hook;
    }
    void set(Hook hook)
    {
        QMutexLocker lock(&m_mutex);
        m_hook = std::move(hook);
    }

private:
    QMutex m_mutex;
    Hook m_hook;
};

HookSlot<WriteProbe> &writeProbeSlot()
{
    static HookSlot<WriteProbe> slot;
    return slot;
}

HookSlot<CloneProbe> &cloneProbeSlot()
{
    static HookSlot<CloneProbe> slot;
    return slot;
}

// errno to fail the next piece with, 0 to go on.
int probe(qint64 written)
{
    const WriteProbe hook = writeProbeSlot().get();
    return hook ? hook(written) : 0;
}

// Shares `in`'s blocks with `out` where the file system can (btrfs, XFS):
// no bytes are read or written. 0, or the errno it failed with.
int cloneInto(int in, int out)
{
    if (const CloneProbe hook = cloneProbeSlot().get()) {
        if (const int error = hook())
            return error;
    }
    while (::ioctl(out, FICLONE, in) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

// Whether a clone that failed so can still be done as a copy: the file
// system has none (ext4), the files are on two of them, or these files
// cannot share blocks (a swap file, an immutable one, other block sizes).
bool copyInstead(int cloneError)
{
    switch (cloneError) {
    case EOPNOTSUPP:
    case EXDEV:
    case EINVAL:
    case ETXTBSY:
    case EPERM:
    case ENOTTY:
        return true;
    default:
        return false;
    }
}

QByteArray randomTempName()
{
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name(kTempPrefix);
    for (int i = 0; i < kTempRandom; ++i)
        name += kAlphabet[QRandomGenerator::global()->bounded(int(sizeof kAlphabet) - 1)];
    return name + kTempSuffix;
}

// Locks a whole file through its open file description (an OFD lock: it
// holds against every other description, in this process or another, on
// this machine or, over NFS, another). EAGAIN or EACCES: someone holds a
// conflicting one; other errors: this file system has no locks.
int lockWhole(int fd, short type)
{
    struct flock lock
    {
    };
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    while (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

bool heldByAnother(int error)
{
    return error == EAGAIN || error == EACCES;
}

// A hidden file in the target's folder for a copy or an output in progress:
// removed on every way out unless it was linked into place. It is locked
// from its creation until it is in place or gone, so that a run of another
// copy of this program clearing leftovers from the same folder leaves it.
class TempFile
{
public:
    explicit TempFile(const OpenFolder &dir)
        : m_dir(dir)
    {
        for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
            const QByteArray name = randomTempName();
            const int fd =
                ::openat(dir.fd(), name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0) {
                if (errno != EEXIST)
                    break;
                continue;
            }
            // The lock rides on a second descriptor of the same open file,
            // so it stays while the file is closed for its last write
            // errors and renamed into place.
            const int hold = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
            if (hold < 0) {
                const int error = errno;
                ::unlinkat(dir.fd(), name.constData(), 0);
                ::close(fd);
                errno = error;
                break;
            }
            struct stat st;
            const int lockError = lockWhole(hold, F_WRLCK);
            if (heldByAnother(lockError) || (::fstat(hold, &st) == 0 && st.st_nlink == 0)) {
                // A clearing run took it for a leftover between its creation
                // and the lock: that run removes it; this one takes another name.
                ::close(hold);
                ::close(fd);
                continue;
            }
            m_fd = fd;
            m_hold = hold;
            m_name = name;
        }
    }
    ~TempFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_name.isEmpty() && !m_placed)
            ::unlinkat(m_dir.fd(), m_name.constData(), 0);
        if (m_hold >= 0)
            ::close(m_hold);
    }
    Q_DISABLE_COPY_MOVE(TempFile)

    [[nodiscard]] bool ok() const { return m_fd >= 0; }
    [[nodiscard]] int fd() const { return m_fd; }
    [[nodiscard]] const QByteArray &name() const { return m_name; }
    // Closes the file for writing; false (errno set) when the last writes failed.
    bool close()
    {
        const int fd = std::exchange(m_fd, -1);
        return ::close(fd) == 0;
    }
    // Under its real name now: the hidden name is gone or about to go.
    void placed() { m_placed = true; }

private:
    const OpenFolder &m_dir;
    QByteArray m_name;
    int m_fd = -1;
    int m_hold = -1; // holds the lock until the file is in place or gone
    bool m_placed = false;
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

// Copies what `in` holds into the empty `out`: a clone where the file
// system offers one, else in the kernel, else through a buffer. Gives the
// bytes copied, or -1 (errno set; `atTarget` unless reading failed).
qint64 copyContents(int in, int out, bool *atTarget)
{
    *atTarget = true;
    if (const int cloneError = cloneInto(in, out); cloneError == 0) {
        struct stat st;
        if (::fstat(out, &st) != 0)
            return -1;
        // The source may change right after it was shared, as after the last piece of a copy.
        if (const int error = probe(st.st_size)) {
            errno = error;
            return -1;
        }
        return st.st_size;
    } else if (!copyInstead(cloneError)) {
        errno = cloneError;
        return -1;
    }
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
            *atTarget = false;
            return -1;
        }
        if (!writeAll(out, buffer.get(), n))
            return -1;
        copied += n;
    }
}

// Opens the entry `name` of `from` for reading if it is a regular file: a
// link is not followed, and a FIFO or device is never waited on.
Result openSource(const OpenFolder &from, const QByteArray &name, int *fd, struct stat *st)
{
    const NativeFile::Opened opened = NativeFile::openRegular(from.fd(), name, false);
    *fd = opened.fd;
    *st = opened.st;
    switch (opened.refusal) {
    case NativeFile::Refusal::None:
        return {Status::Done, {}};
    case NativeFile::Refusal::Missing:
        return {Status::Missing, describe(Status::Missing)};
    case NativeFile::Refusal::NotAFile:
        return {Status::NotAFile, describe(Status::NotAFile)};
    case NativeFile::Refusal::Failed:
        break;
    }
    return failed(opened.error);
}

// Links `tmp` in as `name` of its folder only if `name` does not exist; `tmp` goes either way.
Result linkIntoPlace(TempFile &tmp, const OpenFolder &dir, const QByteArray &name)
{
    if (::renameat2(dir.fd(), tmp.name().constData(), dir.fd(), name.constData(), RENAME_NOREPLACE) == 0) {
        tmp.placed();
        return {Status::Done, {}};
    }
    int error = errno;
    if (error == EINVAL || error == ENOSYS) {
        // A file system without atomic no-replace renames: a hard link never replaces either.
        if (::linkat(dir.fd(), tmp.name().constData(), dir.fd(), name.constData(), 0) == 0)
            return {Status::Done, {}}; // the temporary name goes with `tmp`
        error = errno;
    }
    if (error == EEXIST)
        return {Status::Exists, describe(Status::Exists)};
    return failed(error);
}

// Removes `name` of `dir` if it is still the file this program put there.
void removeOwn(const OpenFolder &dir, const QByteArray &name, ino_t ino, dev_t dev)
{
    struct stat st;
    if (::fstatat(dir.fd(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        st.st_ino == ino && st.st_dev == dev)
        ::unlinkat(dir.fd(), name.constData(), 0);
}

bool exists(const OpenFolder &dir, const QByteArray &name)
{
    struct stat st;
    return ::fstatat(dir.fd(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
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

// The one copy of a file's bytes for copies and moves: into a hidden file of
// `to`, linked in under `target`. `flush`: the copy's bytes and its folder
// entry are on disk before this returns.
Result copyImpl(const OpenFolder &from, const QByteArray &name, const OpenFolder &to, const QByteArray &target,
                bool flush, Copied *copied)
{
    // A link to a file is read through: the file's own bytes are copied.
    const FileBehind source = fileBehind(from, name);
    if (!source.ok())
        return source.result;
    int inFd = -1;
    struct stat before;
    const Result opened = openSource(source.folderIn(from), source.name, &inFd, &before);
    const auto closeIn = qScopeGuard([inFd] {
        if (inFd >= 0)
            ::close(inFd);
    });
    if (!opened.ok())
        return opened;
    if (exists(to, target))
        return {Status::Exists, describe(Status::Exists)}; // saves copying what cannot be linked in
    TempFile tmp(to);
    if (!tmp.ok())
        return failedAtTarget(errno);
    bool writing = true;
    const qint64 bytes = copyContents(inFd, tmp.fd(), &writing);
    if (bytes < 0)
        return writing ? failedAtTarget(errno) : failed(errno);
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
        return failedAtTarget(errno);
    struct stat copy;
    if (::fstat(tmp.fd(), &copy) != 0)
        return failedAtTarget(errno);
    if (!tmp.close())
        return failedAtTarget(errno);
    Result placed = linkIntoPlace(tmp, to, target);
    if (!placed.ok()) {
        placed.atTarget = placed.status == Status::Failed;
        return placed;
    }
    if (flush && ::fsync(to.fd()) != 0) {
        const int error = errno;
        removeOwn(to, target, copy.st_ino, copy.st_dev);
        return failedAtTarget(error);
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

std::optional<FolderIdentity> identityOf(int fd)
{
    // The unique mount id (Linux 6.8) is never given to another mount; the
    // older one may be, once its mount has gone, so it is one sign among the others.
    constexpr unsigned kUniqueMountId = 0x4000; // STATX_MNT_ID_UNIQUE
    struct statx st;
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME | STATX_MNT_ID | kUniqueMountId, &st) != 0)
        return std::nullopt;
    FolderIdentity id;
    id.device = makedev(st.stx_dev_major, st.stx_dev_minor);
    id.inode = st.stx_ino;
    if (st.stx_mask & (STATX_MNT_ID | kUniqueMountId))
        id.mount = st.stx_mnt_id;
    if (st.stx_mask & STATX_BTIME) {
        id.bornSeconds = st.stx_btime.tv_sec;
        id.bornNanoseconds = st.stx_btime.tv_nsec;
    }
    id.volume = VolumeIdentity::volumeOf(fd);
    if (!id.volume.isEmpty()) {
        // The mount table knows mounts by the older id.
        struct statx legacy;
        if (::statx(fd, "", AT_EMPTY_PATH, STATX_MNT_ID, &legacy) == 0 && (legacy.stx_mask & STATX_MNT_ID))
            id.withinVolume = VolumeIdentity::pathWithin(fd, legacy.stx_mnt_id);
    }
    return id;
}

bool sameFolder(const FolderIdentity &listed, const FolderIdentity &now)
{
    if (listed == now)
        return true;
    // Another mount, perhaps another reader and inode number: the same card
    // only by what the card itself keeps.
    return !listed.volume.isEmpty() && !listed.withinVolume.isEmpty() && listed.volume == now.volume &&
           listed.withinVolume == now.withinVolume && listed.bornSeconds == now.bornSeconds &&
           listed.bornNanoseconds == now.bornNanoseconds;
}

OpenFolder::OpenFolder(int fd, QString path)
    : m_fd(fd)
    , m_path(std::move(path))
{
    if (const std::optional<FolderIdentity> id = m_fd >= 0 ? identityOf(m_fd) : std::nullopt) {
        m_dev = dev_t(id->device);
        m_ino = ino_t(id->inode);
        m_identity = *id;
    }
}

OpenFolder::~OpenFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::optional<QByteArray> OpenFolder::currentPath() const
{
    char buffer[PATH_MAX];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(m_fd);
    const ssize_t n = ::readlink(link.constData(), buffer, sizeof buffer);
    if (n <= 0 || size_t(n) >= sizeof buffer || buffer[0] != '/')
        return std::nullopt;
    const QByteArray path(buffer, n);
    // The system names a detached or deleted folder by a path that may now
    // lead to another: only a path that leads back here counts.
    const int fd = ::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    const std::optional<FolderIdentity> there = identityOf(fd);
    ::close(fd);
    if (!there || there->device != m_identity.device || there->inode != m_identity.inode ||
        there->mount != m_identity.mount)
        return std::nullopt;
    return path;
}

std::optional<struct stat> OpenFolder::entry(const QByteArray &name, bool followLinks) const
{
    struct stat st;
    if (::fstatat(m_fd, name.constData(), &st, followLinks ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return st;
}

Result copyFile(const OpenFolder &from, const QByteArray &name, const OpenFolder &to, const QByteArray &target)
{
    return copyImpl(from, name, to, target, false, nullptr);
}

Result moveFile(const OpenFolder &from, const QByteArray &name, const OpenFolder &to, const QByteArray &target,
                const TargetCheck &check)
{
    struct stat st;
    if (::fstatat(from.fd(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Result{Status::Missing, describe(Status::Missing)} : failed(errno);
    if (S_ISLNK(st.st_mode))
        return moveLink(from, name, to, target, check); // the link itself, never its file
    if (!S_ISREG(st.st_mode))
        return {Status::NotAFile, describe(Status::NotAFile)};
    // On one device the rename takes the file from the source: only into
    // the folder the run still reaches by its path.
    if (st.st_dev == to.device() && check && !check())
        return targetGone();
    if (::renameat2(from.fd(), name.constData(), to.fd(), target.constData(), RENAME_NOREPLACE) == 0)
        return {Status::Done, {}};
    const int error = errno;
    if (error == EEXIST)
        return {Status::Exists, describe(Status::Exists)};
    if (error == EINVAL || error == ENOSYS) {
        // No atomic no-replace rename here: a hard link never replaces either.
        if (::linkat(from.fd(), name.constData(), to.fd(), target.constData(), 0) == 0) {
            if (::unlinkat(from.fd(), name.constData(), 0) == 0)
                return {Status::Done, {}};
            const int unlinkError = errno;
            removeOwn(to, target, st.st_ino, st.st_dev); // one file under two names is no move
            return failed(unlinkError);
        }
        if (errno == EEXIST)
            return {Status::Exists, describe(Status::Exists)};
        if (errno != EXDEV && errno != EPERM)
            return failedAtTarget(errno);
    } else if (error != EXDEV) {
        return failedAtTarget(error);
    }
    // Another device: the source goes only once its copy and the copy's
    // folder entry are on disk, the copy's folder is still where the run
    // writes, and only if the source is still the file copied.
    Copied copied;
    const Result copy = copyImpl(from, name, to, target, true, &copied);
    if (!copy.ok())
        return copy;
    if (check && !check()) {
        // Out of reach with its folder: a copy no one finds would only
        // stand beside the original when the card comes back.
        removeOwn(to, target, copied.copy.st_ino, copied.copy.st_dev);
        return targetGone();
    }
    struct stat now;
    if (::fstatat(from.fd(), name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0 || now.st_ino != copied.source.st_ino ||
        now.st_dev != copied.source.st_dev || !sameVersion(now, copied.source)) {
        removeOwn(to, target, copied.copy.st_ino, copied.copy.st_dev);
        return {Status::Failed, QStringLiteral("原文件在移动时被改动，已保留原文件")};
    }
    if (::unlinkat(from.fd(), name.constData(), 0) != 0) {
        const int unlinkError = errno;
        removeOwn(to, target, copied.copy.st_ino, copied.copy.st_dev);
        return {Status::Failed, QStringLiteral("无法删除原文件（%1），已保留原文件")
                                    .arg(QString::fromLocal8Bit(std::strerror(unlinkError)))};
    }
    return {Status::Done, {}};
}

Result writeNew(const OpenFolder &dir, const QByteArray &preferredName, const QByteArray &bytes,
                QByteArray *writtenName, IfTaken ifTaken)
{
    TempFile tmp(dir);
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
        // A rename replaces the folder entry itself: a link there would be
        // replaced, never followed. Only a regular file is replaced at all.
        const std::optional<struct stat> st = dir.entry(preferredName);
        if (st && S_ISREG(st->st_mode)) {
            if (::renameat(dir.fd(), tmp.name().constData(), dir.fd(), preferredName.constData()) != 0)
                return failed(errno);
            tmp.placed();
            return done(preferredName);
        }
    }
    for (int n = 1; n <= kMaxNumbered; ++n) {
        const QByteArray name = n == 1 ? preferredName : numberedName(preferredName, n);
        const Result placed = linkIntoPlace(tmp, dir, name);
        if (placed.ok())
            return done(name);
        if (placed.status != Status::Exists)
            return placed;
    }
    return {Status::Exists, describe(Status::Exists)};
}

int removeLeftovers(const OpenFolder &dir)
{
    // A descriptor of its own: readdir moves the position of the one it reads.
    const int fd = ::openat(dir.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
    ::closedir(d); // closes fd too
    int removed = 0;
    for (const QByteArray &name : std::as_const(found)) {
        // Only a partial file that no process holds is a leftover: one that
        // another copy of this program writes now is locked until it is in
        // place. Without locks on this file system none can be told apart,
        // so none goes.
        const int fd = ::openat(dir.fd(), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened;
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && lockWhole(fd, F_RDLCK) == 0) {
            // Removed while locked, and only if the name still is that file.
            const std::optional<struct stat> st = dir.entry(name);
            if (st && st->st_ino == opened.st_ino && st->st_dev == opened.st_dev &&
                ::unlinkat(dir.fd(), name.constData(), 0) == 0)
                ++removed;
        }
        ::close(fd);
    }
    return removed;
}

bool sameEntry(const QString &a, const QString &b)
{
    struct stat sa;
    struct stat sb;
    return ::stat(NativeFile::pathBytes(a).constData(), &sa) == 0 &&
           ::stat(NativeFile::pathBytes(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void setCloneProbe(CloneProbe probe)
{
    cloneProbeSlot().set(std::move(probe));
}

void setWriteProbe(WriteProbe probe)
{
    writeProbeSlot().set(std::move(probe));
}

} // namespace SafeFileOps
