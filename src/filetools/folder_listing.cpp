#include "filetools/folder_listing.h"

#include "utils/common_util.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FolderEntry::Kind kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return FolderEntry::Kind::File;
    if (S_ISLNK(mode))
        return FolderEntry::Kind::Link;
    if (S_ISDIR(mode))
        return FolderEntry::Kind::Dir;
    return FolderEntry::Kind::Other;
}

} // namespace

QStringList FolderListing::plainFiles() const
{
    QStringList out;
    for (const FolderEntry &e : entries) {
        if (e.kind == FolderEntry::Kind::File)
            out << e.name;
    }
    return out;
}

QStringList FolderListing::filesWhere(bool (*accept)(const QString &name)) const
{
    QStringList out;
    for (const FolderEntry &e : entries) {
        if (e.opensAsFile && accept(e.name))
            out << e.name;
    }
    return out;
}

FolderListing listFolder(const QString &dir)
{
    FolderListing out;
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        out.error = QString::fromLocal8Bit(std::strerror(errno));
        return out;
    }
    DIR *d = ::fdopendir(fd);
    if (!d) {
        out.error = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return out;
    }
    errno = 0;
    while (const dirent *e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        FolderEntry entry;
        entry.name = QFile::decodeName(e->d_name);
        struct stat st;
        if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue; // gone since the listing began
        entry.kind = kindOf(st.st_mode);
        if (entry.kind == FolderEntry::Kind::File) {
            entry.opensAsFile = true;
        } else if (entry.kind == FolderEntry::Kind::Link) {
            struct stat target;
            entry.opensAsFile = ::fstatat(fd, e->d_name, &target, 0) == 0 && S_ISREG(target.st_mode);
        }
        out.entries << entry;
        errno = 0;
    }
    const int readError = errno;
    ::closedir(d); // closes fd too
    if (readError != 0) {
        out.error = QString::fromLocal8Bit(std::strerror(readError));
        return out;
    }
    out.ok = true;
    return out;
}

QStringList listPhotos(const QString &dir)
{
    const FolderListing listing = listFolder(dir);
    QStringList out;
    const QDir base(dir);
    for (const QString &name : listing.filesWhere(&CommonUtil::isValidJpgFile))
        out << base.filePath(name);
    return out;
}
