#pragma once

#include "filetools/plain_folder.h"
#include "filetools/safe_file_ops.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// The synchronised delete: for each selected photo, every entry directly in
// the folder whose name without its last extension equals the photo's, with
// regard to case. Files and links go (a link itself, never what it leads
// to); folders are never deleted or entered. Names are the folder's own
// bytes, so a name that is not UTF-8 is deleted as it stands. Blocking:
// call from a worker.

struct DeletePlan
{
    bool ok = false;
    QString error; // why nothing is to be deleted: the folder is not where it was listed, or cannot be read
    QString folder;
    SafeFileOps::Folder open;        // the folder as listed: the run removes from this one
    QList<QList<QByteArray>> groups; // per selected photo, in selection order: the entries to delete
    QList<QByteArray> alreadyGone;   // selected photos no longer in the folder
};

struct DeleteOutcome
{
    QString refusal;                       // nothing was deleted: why
    QList<QByteArray> deleted;             // entries this run removed
    QList<QByteArray> gone;                // entries that were gone before they could be removed
    QList<QPair<QString, QString>> failed; // entry name (readable), reason
    [[nodiscard]] bool allWent() const { return refusal.isEmpty() && failed.isEmpty(); }
};

// The refusal of a run whose folder's path leads elsewhere now.
inline const QString kDeleteFolderReplaced = QStringLiteral("文件夹已被移动或替换，未删除任何文件");

// Reads `folder`, opened for the run, once more and gathers each selected photo's entries (a second
// selected photo of the same base name finds its entries already taken).
// Refuses when the folder's path no longer leads to it (renamed and another
// given its name, moved, or a folder on the way now a link elsewhere): what
// the photographer sees under that path is not what was listed.
[[nodiscard]] DeletePlan planDeletion(const SafeFileOps::Folder &folder, const QList<QByteArray> &selectedNames);
// The same for a folder the tool listed and holds no longer: opened again
// for the run, and refused unless its path leads to that very folder.
[[nodiscard]] DeletePlan planDeletion(const ListedFolder &listed, const QList<QByteArray> &selectedNames);

// Deletes the planned entries one at a time, from the folder the plan
// holds. An entry that is already gone is told apart from one deleted; one
// that has become a folder, or cannot be removed, is reported with its
// reason. A plan that was refused deletes nothing and says why.
[[nodiscard]] DeleteOutcome runDeletion(const DeletePlan &plan);
