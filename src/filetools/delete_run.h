#pragma once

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
    QString error; // when the folder could not be read
    QString folder;
    SafeFileOps::Folder open;        // the folder as listed: the run removes from this one
    QList<QList<QByteArray>> groups; // per selected photo, in selection order: the entries to delete
    QList<QByteArray> alreadyGone;   // selected photos no longer in the folder
};

struct DeleteOutcome
{
    QList<QByteArray> deleted;             // entries this run removed
    QList<QByteArray> gone;                // entries that were gone before they could be removed
    QList<QPair<QString, QString>> failed; // entry name (readable), reason
    [[nodiscard]] bool allWent() const { return failed.isEmpty(); }
};

// Opens the folder (refusing a link in its place), reads it once and
// gathers each selected photo's entries (a second selected photo of the
// same base name finds its entries already taken).
[[nodiscard]] DeletePlan planDeletion(const QString &folder, const QList<QByteArray> &selectedNames);

// Deletes the planned entries one at a time, from the folder the plan
// opened and listed. An entry that is already gone
// is told apart from one deleted; one that has become a folder, or cannot
// be removed, is reported with its reason, and so is a folder that could
// not be read.
[[nodiscard]] DeleteOutcome runDeletion(const DeletePlan &plan);
