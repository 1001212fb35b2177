/*
 * Follows a link step by step to the regular file behind it, and moves links between folders.
 * fileBehind() opens the folder part of each link's text and looks at the last part there, so a
 * success gives an entry in an open folder rather than a path. moveLink() uses it to refuse a link
 * that leads to no file and to make a relative text absolute. Where a plain rename will not do, it
 * makes the new link first and removes the old one last, so that a failure on the way leaves the
 * original in place.
 */
#include "filetools/link_entries.h"

#include "platform/native_file.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SafeFileOps {

namespace {

constexpr int kMaxLinks = 40; // as the system follows them

Result failedWith(int error)
{
    return {Status::Failed,
            describe(Status::Failed) + QStringLiteral("：") + QString::fromLocal8Bit(std::strerror(error))};
}

Result leadsNowhere()
{
    return {Status::Missing, QStringLiteral("链接指向的文件已不存在")};
}

Result leadsToNoFile()
{
    return {Status::NotAFile, QStringLiteral("链接指向的不是文件，已跳过")};
}

std::optional<QByteArray> readLinkAt(int dir, const QByteArray &name)
{
    char buffer[PATH_MAX];
    const ssize_t n = ::readlinkat(dir, name.constData(), buffer, sizeof buffer);
    // readlinkat cuts a long text without an error, so a buffer filled to the end may hold only
    // part of it and is not used.
    if (n < 0 || size_t(n) >= sizeof buffer)
        return std::nullopt;
    return QByteArray(buffer, n);
}

} // namespace

FileBehind fileBehind(const OpenFolder &dir, const QByteArray &name)
{
    FileBehind out;
    out.name = name;
    const OpenFolder *at = &dir;
    // Round 0 looks at the entry itself and round 40 at what the fortieth link names. If that is a
    // link too, the loop runs out and the result is ELOOP, which also ends links that lead to each
    // other.
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        struct stat st;
        if (::fstatat(at->fd(), out.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            // In round 0 the entry itself is gone; in a later round the entry was there but its
            // link dangles, which gets its own text.
            out.result = errno != ENOENT ? failedWith(errno)
                         : hops == 0     ? Result{Status::Missing, describe(Status::Missing)}
                                         : leadsNowhere();
            return out;
        }
        if (S_ISREG(st.st_mode)) {
            out.result = {Status::Done, {}};
            return out;
        }
        if (!S_ISLNK(st.st_mode)) {
            out.result = hops == 0 ? Result{Status::NotAFile, describe(Status::NotAFile)} : leadsToNoFile();
            return out;
        }
        const std::optional<QByteArray> text = readLinkAt(at->fd(), out.name);
        if (!text || text->isEmpty()) {
            out.result = text ? leadsNowhere() : failedWith(errno);
            return out;
        }
        // The link's folder part opened (links on its way followed by the
        // system), then its last part looked at in turn.
        const qsizetype slash = text->lastIndexOf('/');
        const QByteArray base = text->mid(slash + 1);
        if (base.isEmpty() || base == "." || base == "..") {
            out.result = leadsToNoFile(); // it names a folder
            return out;
        }
        // "a.jpg" gives ".", "/a.jpg" gives "/" and "../b/a.jpg" gives "../b". Relative parts
        // start from the folder that holds this link, not from the first one; openat ignores that
        // folder for an absolute part.
        const QByteArray folder = slash < 0    ? QByteArrayLiteral(".")
                                  : slash == 0 ? QByteArrayLiteral("/")
                                               : text->left(slash);
        const int fd = ::openat(at->fd(), folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            out.result = errno == ENOENT || errno == ENOTDIR ? leadsNowhere() : failedWith(errno);
            return out;
        }
        // The assignment lets go of this result's hold on the previous hop, so `at` must point to
        // the new one before it is used again.
        out.hop = std::make_shared<const OpenFolder>(fd, NativeFile::pathText(folder));
        at = out.hop.get();
        out.name = base;
    }
    out.result = failedWith(ELOOP);
    return out;
}

Result moveLink(const OpenFolder &from, const QByteArray &name, const OpenFolder &to, const QByteArray &target,
                const TargetCheck &check)
{
    struct stat link;
    if (::fstatat(from.fd(), name.constData(), &link, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Result{Status::Missing, describe(Status::Missing)} : failedWith(errno);
    const std::optional<QByteArray> text = S_ISLNK(link.st_mode) ? readLinkAt(from.fd(), name) : std::nullopt;
    if (!text)
        return S_ISLNK(link.st_mode) ? failedWith(errno) : Result{Status::NotAFile, describe(Status::NotAFile)};
    const FileBehind behind = fileBehind(from, name);
    if (!behind.ok())
        return behind.result;
    // A relative text would be read from the new folder after the move. So "../b/x.jpg" in /p/a
    // becomes "/p/b/x.jpg" when x.jpg is a regular file; if it is a link as well, the new text
    // names the file at the end of the chain. An absolute text is kept as it is.
    QByteArray newText = *text;
    if (!text->startsWith('/')) {
        const std::optional<QByteArray> folder = behind.folderIn(from).currentPath();
        if (!folder)
            return {Status::Failed, QStringLiteral("无法确定链接指向的位置，未移动")};
        newText = folder->endsWith('/') ? *folder + behind.name : *folder + '/' + behind.name;
    }
    if (check && !check())
        return {Status::Failed, kTargetGone, true};
    if (newText == *text) {
        // The same text: the link itself is renamed, at once, where it can be.
        if (::renameat2(from.fd(), name.constData(), to.fd(), target.constData(), RENAME_NOREPLACE) == 0)
            return {Status::Done, {}};
        if (errno == EEXIST)
            return {Status::Exists, describe(Status::Exists)};
        // These codes stand for another file system or a rename flag that is not supported, and
        // lead on to making a new link; any other error ends the move with nothing changed.
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS)
            return failedWith(errno);
    }
    // symlinkat does not replace an existing entry, so a target that appeared meanwhile is
    // reported and left alone.
    if (::symlinkat(newText.constData(), to.fd(), target.constData()) != 0) {
        if (errno == EEXIST)
            return {Status::Exists, describe(Status::Exists)};
        Result out = failedWith(errno);
        out.atTarget = true;
        return out;
    }
    // Inode and device identify the link just made. If they could not be read, takeBack leaves the
    // target name alone, as it could not tell whose entry it is.
    struct stat made;
    const bool madeKnown = ::fstatat(to.fd(), target.constData(), &made, AT_SYMLINK_NOFOLLOW) == 0;
    // One link under two names is no move: the new one goes if it is still ours.
    const auto takeBack = [&] {
        struct stat again;
        if (madeKnown && ::fstatat(to.fd(), target.constData(), &again, AT_SYMLINK_NOFOLLOW) == 0 &&
            again.st_ino == made.st_ino && again.st_dev == made.st_dev)
            ::unlinkat(to.fd(), target.constData(), 0);
    };
    // The new link on disk, and its folder still where the run writes, before the old one goes.
    if (::fsync(to.fd()) != 0) {
        Result out = failedWith(errno);
        takeBack();
        out.atTarget = true;
        return out;
    }
    // Asked again because the target folder may have gone since the first check; the old link must
    // not be removed for a copy that is out of reach.
    if (check && !check()) {
        takeBack();
        return {Status::Failed, kTargetGone, true};
    }
    struct stat now;
    // The old name must still be the link read at the start; otherwise the unlink would remove an
    // entry that was put there meanwhile.
    const bool same = ::fstatat(from.fd(), name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
                      now.st_ino == link.st_ino && now.st_dev == link.st_dev;
    if (same && ::unlinkat(from.fd(), name.constData(), 0) == 0)
        return {Status::Done, {}};
    // Saved first, since the calls in takeBack may overwrite errno.
    const int error = errno;
    takeBack();
    if (!same)
        return {Status::Failed, QStringLiteral("原链接在移动时被改动，已保留原链接")};
    return {Status::Failed,
            QStringLiteral("无法删除原链接（%1），已保留原链接").arg(QString::fromLocal8Bit(std::strerror(error)))};
}

} // namespace SafeFileOps
