#include "filetools/plain_folder.h"

#include "platform/native_file.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString linkRefusal(const QString &path)
{
    return QStringLiteral("“%1”是一个链接，不能写入").arg(QDir(path).dirName());
}

QString fileRefusal(const QString &path)
{
    return QStringLiteral("已有同名文件“%1”，无法创建文件夹").arg(QDir(path).dirName());
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QString plainFolderRefusal(const QString &path)
{
    struct stat st;
    if (::lstat(NativeFile::pathBytes(path).constData(), &st) != 0)
        return errno == ENOENT ? QString() : systemReason(errno);
    if (S_ISDIR(st.st_mode))
        return {};
    return S_ISLNK(st.st_mode) ? linkRefusal(path) : fileRefusal(path);
}

FolderOpening openFolder(const QString &path, bool followLink)
{
    const int fd = ::open(NativeFile::pathBytes(path).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        const int error = errno;
        struct stat st;
        if (!followLink && ::lstat(NativeFile::pathBytes(path).constData(), &st) == 0 && S_ISLNK(st.st_mode))
            return {{}, QStringLiteral("“%1”是一个链接，已停止").arg(QDir(path).dirName())};
        return {{}, systemReason(error)};
    }
    return {std::make_shared<const SafeFileOps::OpenFolder>(fd, path), {}};
}

FolderOpening openOutputFolder(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    const QString parentPath = QFileInfo(clean).path();
    const QByteArray name = NativeFile::pathBytes(QFileInfo(clean).fileName());
    if (!QDir().mkpath(parentPath))
        return {{}, QStringLiteral("无法创建文件夹“%1”").arg(QDir(parentPath).dirName())};
    // The destination the photographer chose, as it stands (a link to it
    // followed); its output folder then by name within it, never a link.
    const int parent = ::open(NativeFile::pathBytes(parentPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return {{}, systemReason(errno)};
    if (::mkdirat(parent, name.constData(), 0777) != 0 && errno != EEXIST) {
        const int error = errno;
        ::close(parent);
        return {{}, QStringLiteral("无法创建文件夹“%1”：%2").arg(QDir(clean).dirName(), systemReason(error))};
    }
    const int fd = ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        struct stat st;
        const bool found = ::fstatat(parent, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        ::close(parent);
        if (found && S_ISLNK(st.st_mode))
            return {{}, linkRefusal(clean)};
        if (found && !S_ISDIR(st.st_mode))
            return {{}, fileRefusal(clean)};
        return {{}, systemReason(error)};
    }
    ::close(parent);
    auto folder = std::make_shared<const SafeFileOps::OpenFolder>(fd, clean);
    SafeFileOps::removeLeftovers(*folder);
    return {std::move(folder), {}};
}

bool stillAtItsPath(const SafeFileOps::OpenFolder &folder)
{
    struct stat st;
    return ::stat(NativeFile::pathBytes(folder.path()).constData(), &st) == 0 && folder.isFolder(st);
}
