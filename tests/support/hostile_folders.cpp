#include "hostile_folders.h"

#include "filetools/safe_file_ops.h"

#include <QCryptographicHash>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <memory>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace HostileFolders {

QByteArray native(const QString &dir, const QByteArray &name)
{
    return QFile::encodeName(dir) + '/' + name;
}

bool write(const QString &dir, const QByteArray &name, const QByteArray &bytes)
{
    const int fd = ::open(native(dir, name).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && ok;
}

QByteArray read(const QString &dir, const QByteArray &name)
{
    const int fd = ::open(native(dir, name).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? QByteArrayLiteral("<missing>") : QByteArrayLiteral("<not a file>");
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return QByteArrayLiteral("<not a file>");
    }
    return file.readAll();
}

bool exists(const QString &dir, const QByteArray &name)
{
    struct stat st;
    return ::lstat(native(dir, name).constData(), &st) == 0;
}

bool isLink(const QString &dir, const QByteArray &name)
{
    struct stat st;
    return ::lstat(native(dir, name).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool link(const QString &target, const QString &dir, const QByteArray &name)
{
    return ::symlink(QFile::encodeName(target).constData(), native(dir, name).constData()) == 0;
}

bool fifo(const QString &dir, const QByteArray &name)
{
    return ::mkfifo(native(dir, name).constData(), 0644) == 0;
}

QString swapForLink(const QString &folder, const QString &target)
{
    const QString moved = folder + QStringLiteral(".moved");
    if (::rename(QFile::encodeName(folder).constData(), QFile::encodeName(moved).constData()) != 0 ||
        ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(folder).constData()) != 0)
        return {};
    return moved;
}

namespace {

// The names in `dir` as the folder gives them, without "." and "..".
QList<QByteArray> namesIn(const QByteArray &dir)
{
    QList<QByteArray> out;
    DIR *d = ::opendir(dir.constData());
    if (!d)
        return out;
    while (const dirent *e = ::readdir(d)) {
        const QByteArray name(e->d_name);
        if (name != "." && name != "..")
            out << name;
    }
    ::closedir(d);
    return out;
}

} // namespace

QList<QByteArray> entries(const QString &dir)
{
    QList<QByteArray> out = namesIn(QFile::encodeName(dir));
    std::sort(out.begin(), out.end());
    return out;
}

QList<QByteArray> partials(const QString &dir)
{
    QList<QByteArray> out;
    for (const QByteArray &name : entries(dir)) {
        if (name.startsWith(".qyc-") && name.endsWith(".part"))
            out << name;
    }
    return out;
}

namespace {

void snapshotInto(const QByteArray &root, const QByteArray &relative, QMap<QByteArray, QByteArray> &out)
{
    for (const QByteArray &name : namesIn(relative.isEmpty() ? root : root + '/' + relative)) {
        const QByteArray rel = relative.isEmpty() ? name : relative + '/' + name;
        const QByteArray full = root + '/' + rel;
        struct stat st;
        if (::lstat(full.constData(), &st) != 0)
            continue;
        if (S_ISLNK(st.st_mode)) {
            char target[4096];
            const ssize_t n = ::readlink(full.constData(), target, sizeof target);
            out.insert(rel, "link → " + QByteArray(target, int(std::max<ssize_t>(n, 0))));
        } else if (S_ISDIR(st.st_mode)) {
            out.insert(rel, "folder");
            snapshotInto(root, rel, out);
        } else if (!S_ISREG(st.st_mode)) {
            out.insert(rel, "special file"); // a FIFO's open() would wait for a writer
        } else {
            QFile file;
            const int fd = ::open(full.constData(), O_RDONLY | O_CLOEXEC);
            QCryptographicHash hash(QCryptographicHash::Sha256);
            if (fd >= 0 && file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
                hash.addData(&file);
            else if (fd >= 0)
                ::close(fd);
            out.insert(rel, hash.result().toHex());
        }
    }
}

} // namespace

QMap<QByteArray, QByteArray> snapshot(const QString &dir)
{
    QMap<QByteArray, QByteArray> out;
    snapshotInto(QFile::encodeName(dir), {}, out);
    return out;
}

namespace {

void removeTree(const QByteArray &dir)
{
    for (const QByteArray &name : namesIn(dir)) {
        const QByteArray path = dir + '/' + name;
        struct stat st;
        if (::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
            removeTree(path);
            ::rmdir(path.constData());
        } else {
            ::unlink(path.constData());
        }
    }
}

} // namespace

void removeContents(const QString &dir)
{
    removeTree(QFile::encodeName(dir));
}

namespace {

bool setImmutable(const QByteArray &path, bool on)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

bool takesNewFiles(const QByteArray &dir)
{
    const QByteArray probe = dir + "/.probe-read-only";
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.constData());
    return true;
}

} // namespace

ReadOnlyFolder::ReadOnlyFolder(const QString &dir)
    : m_path(QFile::encodeName(dir))
{
    ::chmod(m_path.constData(), 0555);
    if (takesNewFiles(m_path))
        m_immutable = setImmutable(m_path, true);
    m_ok = !takesNewFiles(m_path);
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    if (m_immutable)
        setImmutable(m_path, false);
    ::chmod(m_path.constData(), 0755);
}

FullDisk::FullDisk(qint64 room)
{
    SafeFileOps::setWriteProbe([room](qint64 written) { return written >= room ? ENOSPC : 0; });
}

FullDisk::~FullDisk()
{
    SafeFileOps::setWriteProbe({});
}

ChangeDuringCopy::ChangeDuringCopy(qint64 after, std::function<void()> change)
{
    auto fired = std::make_shared<std::atomic_bool>(false);
    SafeFileOps::setWriteProbe([after, change = std::move(change), fired](qint64 written) {
        if (written >= after && !fired->exchange(true))
            change();
        return 0;
    });
}

ChangeDuringCopy::~ChangeDuringCopy()
{
    SafeFileOps::setWriteProbe({});
}

} // namespace HostileFolders
