/*
 * Opens folders by path for the tools and hands back either an open descriptor wrapped in
 * SafeFileOps::OpenFolder or a sentence for the user saying why not. Once a folder is open, work
 * goes through its descriptor; its path is resolved again only to ask whether it still leads
 * there, by comparing folder identities. A listing keeps just path and identity, and a later run
 * reopens the path and compares. Since errno is overwritten by later system calls, it is saved
 * before a close or a second look at the entry.
 */
#include "filetools/plain_folder.h"

#include "filetools/folder_listing.h"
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
    // lstat looks at the entry itself, so a link is refused even when it leads to a real folder.
    // ENOENT alone counts as free to create; other errors are reported.
    if (::lstat(NativeFile::pathBytes(path).constData(), &st) != 0)
        return errno == ENOENT ? QString() : systemReason(errno);
    if (S_ISDIR(st.st_mode))
        return {};
    return S_ISLNK(st.st_mode) ? linkRefusal(path) : fileRefusal(path);
}

FolderOpening openFolder(const QString &path, bool followLink)
{
    // O_NOFOLLOW covers only the last component: with “/a/b”, a link at b is refused but one at a
    // is still followed.
    const int fd = ::open(NativeFile::pathBytes(path).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        const int error = errno;
        struct stat st;
        // The error code alone does not tell a link from a file, as both can give ENOTDIR here, so
        // the entry is looked at again.
        if (!followLink && ::lstat(NativeFile::pathBytes(path).constData(), &st) == 0 && S_ISLNK(st.st_mode))
            return {{}, QStringLiteral("“%1”是一个链接，已停止").arg(QDir(path).dirName()), error};
        return {{}, systemReason(error), error};
    }
    // The OpenFolder owns fd from here and closes it when its last holder lets go.
    return {std::make_shared<const SafeFileOps::OpenFolder>(fd, path), {}};
}

FolderOpening openOutputFolder(const QString &path)
{
    // Without a trailing slash the split works: “/a/out/” becomes parent “/a” and name “out”,
    // where the raw path would give an empty name.
    const QString clean = QDir::cleanPath(path);
    const QString parentPath = QFileInfo(clean).path();
    const QByteArray name = NativeFile::pathBytes(QFileInfo(clean).fileName());
    // A name the file dialog lost leads nowhere: nothing is made from it.
    if (QString lost = lostNameRefusal(clean); !lost.isEmpty())
        return {{}, lost};
    if (!QDir().mkpath(parentPath))
        return {{}, QStringLiteral("无法创建文件夹“%1”").arg(QDir(parentPath).dirName())};
    // The destination the photographer chose, as it stands (a link to it
    // followed); its output folder then by name within it, never a link.
    const int parent = ::open(NativeFile::pathBytes(parentPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return {{}, systemReason(errno)};
    // EEXIST is no failure: the entry may be a folder from an earlier run, or a file or link,
    // which the openat below refuses.
    if (::mkdirat(parent, name.constData(), 0777) != 0 && errno != EEXIST) {
        const int error = errno;
        ::close(parent);
        return {{}, QStringLiteral("无法创建文件夹“%1”：%2").arg(QDir(clean).dirName(), systemReason(error))};
    }
    // Opened relative to the same parent descriptor as the mkdirat, so both steps act in one
    // folder even if the parent is renamed in between.
    const int fd = ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        struct stat st;
        // Needs the parent still open; st holds something only when found is true.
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

namespace {

// The identity of the folder `path` leads to now (links followed); never
// waits on a FIFO: O_DIRECTORY refuses one before opening it.
std::optional<SafeFileOps::FolderIdentity> identityAt(const QString &path, int *error = nullptr)
{
    const int fd = ::open(NativeFile::pathBytes(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = errno;
        return std::nullopt;
    }
    const std::optional<SafeFileOps::FolderIdentity> id = SafeFileOps::identityOf(fd);
    ::close(fd);
    return id;
}

} // namespace

bool stillAtItsPath(const SafeFileOps::OpenFolder &folder)
{
    // A folder whose identity cannot be read now counts as no longer there.
    const std::optional<SafeFileOps::FolderIdentity> now = identityAt(folder.path());
    return now && SafeFileOps::sameFolder(folder.identity(), *now);
}

QString outputsMissing(const SafeFileOps::OpenFolder &folder)
{
    if (stillAtItsPath(folder))
        return {};
    const QString shown = NativeFile::shownPath(folder.path());
    if (const std::optional<QByteArray> now = folder.currentPath()) {
        return QStringLiteral("“%1”在写入时被移动，已完成的文件现在位于“%2”")
            .arg(shown, NativeFile::shownPath(NativeFile::pathText(*now)));
    }
    return QStringLiteral("“%1”在写入时被移走或卸载，已完成的文件不在该位置").arg(shown);
}

Listed listedOf(const SafeFileOps::OpenFolder &folder)
{
    return std::make_shared<const ListedFolder>(ListedFolder{folder.path(), folder.identity()});
}

FolderOpening reopenListed(const ListedFolder &listed)
{
    // The identity is taken from the descriptor just opened, so the folder compared is the very
    // one the run will use.
    FolderOpening opened = openFolder(listed.path);
    if (opened.ok() && SafeFileOps::sameFolder(listed.identity, opened.folder->identity()))
        return opened;
    // Still there but closed to this program: not another folder.
    const int error = opened.systemError;
    // ENOENT, ENOTDIR and ELOOP mean the path leads to no folder, which counts as replaced; EACCES
    // or EIO, say, is reported as unreadable. A folder that opened but has another identity also
    // falls through to replaced.
    if (!opened.ok() && error != 0 && error != ENOENT && error != ENOTDIR && error != ELOOP)
        return {{}, unreadableFolder(listed.path, error), error};
    FolderOpening refused{{}, kFolderReplaced};
    refused.replaced = true;
    return refused;
}

bool mayHaveLostName(const QString &path)
{
    // Only a hint, since a valid name may really contain U+FFFD; lostNameRefusal settles it on
    // disk.
    return path.contains(QChar::ReplacementCharacter);
}

QString lostNameRefusal(const QString &path)
{
    if (!mayHaveLostName(path))
        return {};
    const QStringList parts = QDir::cleanPath(path).split(QLatin1Char('/'));
    // “/card/x” splits into “”, “card”, “x”: the empty first part stands for the root, and the
    // loop starts at the second.
    QByteArray at = parts.constFirst().isEmpty() ? QByteArrayLiteral("/") : NativeFile::pathBytes(parts.constFirst());
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        const QByteArray next = (at.endsWith('/') ? at : at + '/') + NativeFile::pathBytes(part);
        struct stat st;
        // Parts without U+FFFD pass unchecked, and one with it passes if it exists under exactly
        // those bytes. The walk so stops at the first lost name, with `at` naming the folder that
        // holds it.
        if (!mayHaveLostName(part) || ::lstat(next.constData(), &st) == 0) {
            at = next;
            continue;
        }
        // The entry whose bytes the dialog read as this text, named as its
        // folder's listing shows it.
        QString shown = part;
        // A part with more path after it must be a folder; for the last one the listing decides.
        bool folder = i + 1 < parts.size();
        const FolderListing listing = listFolder(NativeFile::pathText(at));
        for (const FolderEntry &e : listing.entries) {
            // Decoding the entry's bytes repeats the loss: “A” followed by byte 0xFF gives “A” and
            // U+FFFD. If several entries decode alike, the first listed is named; if none does,
            // the text stays as given.
            if (QString::fromUtf8(e.native) == part) {
                shown = e.name;
                folder = folder || e.kind == FolderEntry::Kind::Dir;
                break;
            }
        }
        return QStringLiteral("%1“%2”（位于 %3）的名称不是UTF-8编码，无法读取，请重命名后再选择")
            .arg(folder ? QStringLiteral("文件夹") : QStringLiteral("文件"), shown,
                 NativeFile::shownPath(NativeFile::pathText(at)));
    }
    return {};
}

QString lostNameRefusalAmong(const QStringList &paths)
{
    for (const QString &path : paths) {
        if (QString refusal = lostNameRefusal(path); !refusal.isEmpty())
            return refusal;
    }
    return {};
}
