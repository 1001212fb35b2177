#include "filetools/safe_file_ops.h"

#include "filetools/file_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SafeFileOps {

namespace {

constexpr int kMaxNumbered = 9999;

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

Result failed(int error)
{
    return {Status::Failed,
            describe(Status::Failed) + QStringLiteral("：") + QString::fromLocal8Bit(std::strerror(error))};
}

// Closes a descriptor on every way out.
struct Fd
{
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int release() { return std::exchange(fd, -1); }
};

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

// Links `tmp` in as `dst` only if `dst` does not exist, then drops `tmp`.
Result linkIntoPlace(const QByteArray &tmp, const QByteArray &dst)
{
    if (::renameat2(AT_FDCWD, tmp.constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE) == 0)
        return {Status::Done, {}};
    int error = errno;
    if (error == EINVAL || error == ENOSYS) {
        // A file system without atomic no-replace renames: a hard link never replaces either.
        if (::link(tmp.constData(), dst.constData()) == 0) {
            ::unlink(tmp.constData());
            return {Status::Done, {}};
        }
        error = errno;
    }
    ::unlink(tmp.constData());
    if (error == EEXIST)
        return {Status::Exists, describe(Status::Exists)};
    return failed(error);
}

// A new hidden file in `dir` for a copy or an output in progress.
int makeTemporary(const QString &dir, QByteArray *path)
{
    *path = native(QDir(dir).filePath(QStringLiteral(".qyc-XXXXXX.part")));
    return ::mkostemps(path->data(), 5, O_CLOEXEC);
}

bool writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(std::min<qint64>(size, 1 << 30)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// Copies what `in` holds into `out`, in the kernel where it can.
bool copyContents(int in, int out)
{
    bool kernelCopy = true;
    for (;;) {
        if (kernelCopy) {
            const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(1) << 30, 0);
            if (n > 0)
                continue;
            if (n == 0)
                return true;
            if (errno == EINTR)
                continue;
            if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != EPERM)
                return false;
            kernelCopy = false; // the buffered loop picks up where it stopped
        }
        static thread_local std::unique_ptr<char[]> buffer(new char[1 << 20]);
        const ssize_t n = ::read(in, buffer.get(), 1 << 20);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (!writeAll(out, buffer.get(), n))
            return false;
    }
}

// Opens `src` for reading if it is a regular file, not following a link.
Result openSource(const QByteArray &src, Fd *fd, struct stat *st)
{
    fd->fd = ::open(src.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd->fd < 0) {
        if (errno == ENOENT)
            return {Status::Missing, describe(Status::Missing)};
        if (errno == ELOOP)
            return {Status::NotAFile, describe(Status::NotAFile)};
        return failed(errno);
    }
    if (::fstat(fd->fd, st) != 0)
        return failed(errno);
    if (!S_ISREG(st->st_mode))
        return {Status::NotAFile, describe(Status::NotAFile)};
    return {Status::Done, {}};
}

Result copyImpl(const QString &src, const QString &dst, bool flush, struct stat *copied)
{
    Fd in;
    struct stat st;
    const Result opened = openSource(native(src), &in, &st);
    if (!opened.ok())
        return opened;
    if (copied)
        *copied = st;
    if (::access(native(dst).constData(), F_OK) == 0)
        return {Status::Exists, describe(Status::Exists)}; // saves copying what cannot be linked in
    QByteArray tmp;
    Fd out;
    out.fd = makeTemporary(QFileInfo(dst).path(), &tmp);
    if (out.fd < 0)
        return failed(errno);
    const auto discard = [&](int error) {
        ::close(out.release());
        ::unlink(tmp.constData());
        return failed(error);
    };
    if (!copyContents(in.fd, out.fd))
        return discard(errno);
    ::fchmod(out.fd, st.st_mode & 0777 & ~currentUmask());
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out.fd, times);
    if (flush && ::fsync(out.fd) != 0)
        return discard(errno);
    if (::close(out.release()) != 0) {
        const int error = errno;
        ::unlink(tmp.constData());
        return failed(error);
    }
    return linkIntoPlace(tmp, native(dst));
}

QString numberedName(const QString &name, int n)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    QString stem = dot > 0 ? name.left(dot) : name;
    const QString ext = dot > 0 ? name.mid(dot) : QString();
    const QString mark = QStringLiteral(" (%1)").arg(n);
    while (!stem.isEmpty() && (stem + mark + ext).toUtf8().size() > FileNames::kMaxNameBytes)
        stem.chop(stem.size() >= 2 && stem.at(stem.size() - 1).isLowSurrogate() ? 2 : 1);
    return stem + mark + ext;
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

Result copyFile(const QString &src, const QString &dst)
{
    return copyImpl(src, dst, false, nullptr);
}

Result moveFile(const QString &src, const QString &dst)
{
    const QByteArray from = native(src);
    const QByteArray to = native(dst);
    struct stat st;
    if (::lstat(from.constData(), &st) != 0)
        return errno == ENOENT ? Result{Status::Missing, describe(Status::Missing)} : failed(errno);
    if (!S_ISREG(st.st_mode))
        return {Status::NotAFile, describe(Status::NotAFile)};
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return {Status::Done, {}};
    const int error = errno;
    if (error == EEXIST)
        return {Status::Exists, describe(Status::Exists)};
    if (error == EINVAL || error == ENOSYS) {
        // No atomic no-replace rename here: a hard link never replaces either.
        if (::link(from.constData(), to.constData()) == 0) {
            ::unlink(from.constData());
            return {Status::Done, {}};
        }
        if (errno == EEXIST)
            return {Status::Exists, describe(Status::Exists)};
        if (errno != EXDEV && errno != EPERM)
            return failed(errno);
    } else if (error != EXDEV) {
        return failed(error);
    }
    // Another device: the source goes only once its copy is complete and on disk.
    struct stat copied;
    const Result copy = copyImpl(src, dst, true, &copied);
    if (!copy.ok())
        return copy;
    struct stat now;
    if (::lstat(from.constData(), &now) != 0 || now.st_ino != copied.st_ino || now.st_size != copied.st_size ||
        now.st_mtim.tv_sec != copied.st_mtim.tv_sec || now.st_mtim.tv_nsec != copied.st_mtim.tv_nsec)
        return {Status::Failed, QStringLiteral("原文件在移动时被改动，已保留原文件")};
    if (::unlink(from.constData()) != 0)
        return {Status::Failed,
                QStringLiteral("已复制，但无法删除原文件：") + QString::fromLocal8Bit(std::strerror(errno))};
    return {Status::Done, {}};
}

Result writeNew(const QString &dir, const QString &preferredName, const QByteArray &bytes, QString *writtenName)
{
    QByteArray tmp;
    Fd out;
    out.fd = makeTemporary(dir, &tmp);
    if (out.fd < 0)
        return failed(errno);
    ::fchmod(out.fd, 0666 & ~currentUmask());
    if (!writeAll(out.fd, bytes.constData(), bytes.size()) || ::close(out.release()) != 0) {
        const int error = errno;
        if (out.fd >= 0)
            ::close(out.release());
        ::unlink(tmp.constData());
        return failed(error);
    }
    const QDir folder(dir);
    for (int n = 1; n <= kMaxNumbered; ++n) {
        const QString name = n == 1 ? preferredName : numberedName(preferredName, n);
        const QByteArray target = native(folder.filePath(name));
        if (::renameat2(AT_FDCWD, tmp.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) {
            if (writtenName)
                *writtenName = name;
            return {Status::Done, {}};
        }
        if (errno == EEXIST)
            continue;
        if (errno == EINVAL || errno == ENOSYS) {
            if (::link(tmp.constData(), target.constData()) == 0) {
                ::unlink(tmp.constData());
                if (writtenName)
                    *writtenName = name;
                return {Status::Done, {}};
            }
            if (errno == EEXIST)
                continue;
        }
        const int error = errno;
        ::unlink(tmp.constData());
        return failed(error);
    }
    ::unlink(tmp.constData());
    return {Status::Exists, describe(Status::Exists)};
}

bool sameEntry(const QString &a, const QString &b)
{
    struct stat sa;
    struct stat sb;
    return ::stat(native(a).constData(), &sa) == 0 && ::stat(native(b).constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

} // namespace SafeFileOps
