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

DeletePlan planDeletion(const QString &folder, const QStringList &selectedNames)
{
    DeletePlan plan;
    plan.folder = folder;
    const FolderListing listing = listFolder(folder);
    if (!listing.ok) {
        plan.error = listing.error;
        return plan;
    }
    QHash<QString, QStringList> byStem;
    QSet<QString> present;
    for (const FolderEntry &e : listing.entries) {
        if (e.kind == FolderEntry::Kind::File || e.kind == FolderEntry::Kind::Link) {
            byStem[FileNames::stemOf(e.name)] << e.name;
            present.insert(e.name);
        }
    }
    for (const QString &name : selectedNames) {
        plan.groups << byStem.take(FileNames::stemOf(name));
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
    out.deleted << plan.alreadyGone;
    // Every removal is relative to the folder opened once: names never leave it.
    const int dir = ::open(QFile::encodeName(plan.folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (const QStringList &group : plan.groups) {
        for (const QString &name : group) {
            if (dir < 0) {
                out.failed.append({name, QStringLiteral("无法打开文件夹")});
                continue;
            }
            if (!FileNames::isSafeEntryName(name)) {
                out.failed.append({name, QStringLiteral("文件名无效")});
                continue;
            }
            // unlinkat without AT_REMOVEDIR refuses folders and removes a link, not its target.
            if (::unlinkat(dir, QFile::encodeName(name).constData(), 0) == 0 || errno == ENOENT) {
                out.deleted << name;
            } else {
                const int error = errno;
                struct stat st;
                const bool folder =
                    ::fstatat(dir, QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                    S_ISDIR(st.st_mode);
                out.failed.append(
                    {name, folder ? QStringLiteral("是文件夹，未删除") : QString::fromLocal8Bit(std::strerror(error))});
            }
        }
    }
    if (dir >= 0)
        ::close(dir);
    return out;
}
