#include "filetools/folder_listing.h"

#include "filetools/file_names.h"
#include "filetools/plain_folder.h"
#include "platform/native_file.h"
#include "utils/common_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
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

// Gives every entry its name to show. UTF-8 names are themselves; another
// name reads as FileNames::readableName unless that is taken (a folder may
// hold "测试.jpg" in UTF-8 and in GBK), then as "name (2)"... , so a path
// made of a shown name never leads to another entry.
void nameEntries(QList<FolderEntry> &entries)
{
    QSet<QString> taken;
    for (FolderEntry &e : entries) {
        if (FileNames::isUtf8Name(e.native)) {
            e.name = QString::fromUtf8(e.native);
            taken.insert(e.name);
        }
    }
    for (FolderEntry &e : entries) {
        if (!e.name.isEmpty())
            continue;
        const QString readable = FileNames::readableName(e.native);
        QString name = readable;
        for (int n = 2; taken.contains(name); ++n)
            name = FileNames::stemOf(readable) + QStringLiteral(" (%1)").arg(n) +
                   readable.mid(FileNames::stemOf(readable).size());
        e.name = name;
        taken.insert(name);
    }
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
    const FolderOpening opened = openFolder(dir);
    if (!opened.ok()) {
        FolderListing out;
        out.error = opened.error;
        return out;
    }
    return listFolder(*opened.folder);
}

FolderListing listFolder(const SafeFileOps::OpenFolder &dir)
{
    FolderListing out;
    // A descriptor of its own: readdir moves the position of the one it reads.
    const int fd = ::openat(dir.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
        entry.native = QByteArray(e->d_name);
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
    nameEntries(out.entries);
    out.ok = true;
    return out;
}

QString LocalFile::text() const
{
    return native.isEmpty() ? path : NativeFile::pathText(native);
}

namespace {

// The photos of a listing, as files under `dir` (whose bytes are `folder`).
QList<LocalFile> photosOf(const FolderListing &listing, const QString &dir, const QByteArray &folder,
                          bool plainOnly = false)
{
    QList<LocalFile> out;
    const QDir base(dir);
    for (const FolderEntry &e : listing.entries) {
        if (plainOnly && e.kind != FolderEntry::Kind::File)
            continue;
        if (e.opensAsFile && CommonUtil::isValidJpgFile(e.name))
            out.append({base.filePath(e.name), folder.endsWith('/') ? folder + e.native : folder + '/' + e.native});
    }
    return out;
}

QByteArray entryOf(const LocalFile &file)
{
    return file.native.mid(file.native.lastIndexOf('/') + 1);
}

bool byNameIgnoringCase(const LocalFile &a, const LocalFile &b)
{
    return QString::compare(FileNames::fileName(a.path), FileNames::fileName(b.path), Qt::CaseInsensitive) < 0;
}

} // namespace

QList<LocalFile> listPhotoFiles(const QString &dir)
{
    return photosOf(listFolder(dir), dir, NativeFile::pathBytes(dir));
}

QList<LocalFile> listPhotoFiles(const SafeFileOps::OpenFolder &dir)
{
    return photosOf(listFolder(dir), dir.path(), NativeFile::pathBytes(dir.path()));
}

bool HeldPhoto::isPlainFile() const
{
    const std::optional<struct stat> st = folder ? folder->entry(name) : std::nullopt;
    return st && S_ISREG(st->st_mode);
}

QList<HeldPhoto> holdPhotosIn(const QString &dir)
{
    const FolderOpening opened = openFolder(dir);
    if (!opened.ok())
        return {};
    QList<HeldPhoto> out;
    const QString path = opened.folder->path();
    for (const LocalFile &file : photosOf(listFolder(*opened.folder), path, NativeFile::pathBytes(path), true))
        out.append({file, opened.folder, entryOf(file)});
    return out;
}

QList<HeldPhoto> holdFiles(const QStringList &paths)
{
    QList<HeldPhoto> out;
    QHash<QString, SafeFileOps::Folder> folders; // each folder opened once
    for (const QString &path : paths) {
        const QString dir = QFileInfo(path).path();
        auto it = folders.find(dir);
        if (it == folders.end())
            it = folders.insert(dir, openFolder(dir).folder);
        if (!*it)
            continue;
        const QByteArray bytes = NativeFile::pathBytes(path);
        const QString shown = NativeFile::shownPath(path);
        out.append({{shown, bytes == QFile::encodeName(shown) ? QByteArray() : bytes}, *it, entryOf({path, bytes})});
    }
    return out;
}

QList<HeldPhoto> holdChosenPhotos(const QStringList &paths)
{
    QList<HeldPhoto> out;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (info.isDir()) {
            QList<HeldPhoto> photos = holdPhotosIn(path);
            std::sort(photos.begin(), photos.end(),
                      [](const HeldPhoto &a, const HeldPhoto &b) { return byNameIgnoringCase(a.file, b.file); });
            out << photos;
        } else if (info.isFile() && CommonUtil::isValidJpgFile(info.fileName())) {
            out << holdFiles({path});
        }
    }
    return out;
}

QStringList listPhotos(const QString &dir)
{
    QStringList out;
    for (const LocalFile &f : listPhotoFiles(dir))
        out << f.path;
    return out;
}

QStringList gatherPhotoTexts(const QStringList &paths)
{
    QStringList out;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (info.isDir()) {
            QList<LocalFile> photos = listPhotoFiles(path);
            std::sort(photos.begin(), photos.end(), &byNameIgnoringCase);
            for (const LocalFile &photo : std::as_const(photos))
                out << photo.text();
        } else if (info.isFile() && CommonUtil::isValidJpgFile(info.fileName())) {
            out << path;
        }
    }
    return out;
}
