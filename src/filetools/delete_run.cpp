#include "filetools/delete_run.h"

#include "filetools/file_names.h"
#include "filetools/folder_listing.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The name without its last extension; the bytes of "." never occur inside
// a character of UTF-8 or GBK, so this holds for both.
QByteArray stemOf(const QByteArray &name)
{
    const qsizetype dot = name.lastIndexOf('.');
    return dot < 0 ? name : name.left(dot);
}

} // namespace

DeletePlan planDeletion(const QString &folder, const QList<QByteArray> &selectedNames)
{
    DeletePlan plan;
    plan.folder = folder;
    const FolderListing listing = listFolder(folder);
    if (!listing.ok) {
        plan.error = listing.error;
        return plan;
    }
    QHash<QByteArray, QList<QByteArray>> byStem;
    QSet<QByteArray> present;
    for (const FolderEntry &e : listing.entries) {
        if (e.kind == FolderEntry::Kind::File || e.kind == FolderEntry::Kind::Link) {
            byStem[stemOf(e.native)] << e.native;
            present.insert(e.native);
        }
    }
    for (const QByteArray &name : selectedNames) {
        if (!FileNames::isSafeEntryName(name))
            continue; // no photo: an empty stem would stand for every hidden file
        plan.groups << byStem.take(stemOf(name));
        if (!present.contains(name))
            plan.alreadyGone << name;
    }
    plan.ok = true;
    return plan;
}

DeleteOutcome runDeletion(const DeletePlan &plan)
{
    DeleteOutcome out;
    if (!plan.ok) {
        out.failed.append({plan.folder, plan.error.isEmpty() ? QStringLiteral("无法读取文件夹") : plan.error});
        return out;
    }
    out.gone << plan.alreadyGone;
    // Every removal is relative to the folder opened once: names never leave it.
    const int dir = ::open(QFile::encodeName(plan.folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (const QList<QByteArray> &group : plan.groups) {
        for (const QByteArray &name : group) {
            if (dir < 0) {
                out.failed.append({FileNames::readableName(name), QStringLiteral("无法打开文件夹")});
                continue;
            }
            if (!FileNames::isSafeEntryName(name)) {
                out.failed.append({FileNames::readableName(name), QStringLiteral("文件名无效")});
                continue;
            }
            // unlinkat without AT_REMOVEDIR refuses folders and removes a link, not its target.
            if (::unlinkat(dir, name.constData(), 0) == 0) {
                out.deleted << name;
            } else if (errno == ENOENT) {
                out.gone << name;
            } else {
                const int error = errno;
                struct stat st;
                const bool folder =
                    ::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
                out.failed.append({FileNames::readableName(name), folder
                                                                      ? QStringLiteral("是文件夹，未删除")
                                                                      : QString::fromLocal8Bit(std::strerror(error))});
            }
        }
    }
    if (dir >= 0)
        ::close(dir);
    return out;
}
