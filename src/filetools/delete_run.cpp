#include "filetools/delete_run.h"

#include "filetools/file_names.h"
#include "filetools/folder_listing.h"
#include "filetools/plain_folder.h"

#include <QHash>
#include <QSet>

#include <cerrno>
#include <cstring>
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

DeletePlan planDeletion(const SafeFileOps::Folder &folder, const QList<QByteArray> &selectedNames)
{
    DeletePlan plan;
    plan.folder = folder ? folder->path() : QString();
    if (!folder || !stillAtItsPath(*folder)) {
        plan.error = kDeleteFolderReplaced;
        return plan;
    }
    plan.open = folder;
    const FolderListing listing = listFolder(*plan.open);
    if (!listing.ok) {
        plan.error = QStringLiteral("无法读取文件夹：") + listing.error;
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

DeletePlan planDeletion(const ListedFolder &listed, const QList<QByteArray> &selectedNames)
{
    // Opened again by its path, and only the folder listed: what the
    // photographer sees under that path now is what was listed.
    const FolderOpening opened = reopenListed(listed);
    if (!opened.ok()) {
        DeletePlan plan;
        plan.folder = listed.path;
        plan.error = opened.replaced ? kDeleteFolderReplaced : opened.error + QStringLiteral("，未删除任何文件");
        return plan;
    }
    return planDeletion(opened.folder, selectedNames);
}

DeleteOutcome runDeletion(const DeletePlan &plan)
{
    DeleteOutcome out;
    if (!plan.ok || !plan.open) {
        out.refusal = plan.error.isEmpty() ? QStringLiteral("无法读取文件夹") : plan.error;
        return out;
    }
    out.gone << plan.alreadyGone;
    const int dir = plan.open->fd();
    for (const QList<QByteArray> &group : plan.groups) {
        for (const QByteArray &name : group) {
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
                const std::optional<struct stat> st = plan.open->entry(name);
                out.failed.append({FileNames::readableName(name), st && S_ISDIR(st->st_mode)
                                                                      ? QStringLiteral("是文件夹，未删除")
                                                                      : QString::fromLocal8Bit(std::strerror(error))});
            }
        }
    }
    return out;
}
