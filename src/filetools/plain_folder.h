#pragma once

#include "filetools/safe_file_ops.h"

#include <QString>
#include <QStringList>

// Why `path` cannot be a folder the tools write into: it is a file or a
// link (a link could lead the outputs out of the chosen folder). Empty when
// it is a real folder or does not exist yet. Blocking.
[[nodiscard]] QString plainFolderRefusal(const QString &path);

// A folder opened for a run, or why it could not be.
struct FolderOpening
{
    SafeFileOps::Folder folder;
    QString error;         // for the user, when there is no folder
    int systemError = 0;   // errno, when the system refused it
    bool replaced = false; // a listed folder's path leads to another folder now, or to none (kFolderReplaced)
    [[nodiscard]] bool ok() const { return bool(folder); }
};

// Opens a folder the photographer chose, to read from or to work in:
// `path` as it stands now, a link to a folder followed unless `followLink`
// is off (then a link in its place is refused). Blocking.
[[nodiscard]] FolderOpening openFolder(const QString &path, bool followLink = true);

// Opens the folder a tool writes its outputs into, once for the whole run:
// created with its missing parents when absent (never from a path whose
// name the file dialog lost, see lostNameRefusal), refused when a file or a
// link is in its place, opened without following a link (so one put there
// later leads nowhere either), and cleared of the hidden partial files an
// interrupted run left (SafeFileOps::removeLeftovers). Blocking.
[[nodiscard]] FolderOpening openOutputFolder(const QString &path);

// Whether the path the folder was opened by still leads to it, links on the
// way followed as they are now: not once the folder was moved, renamed or
// replaced by another of its name, its card taken out (or unmounted), or a
// folder on the way became a link elsewhere. Blocking, but never waits on a
// FIFO.
[[nodiscard]] bool stillAtItsPath(const SafeFileOps::OpenFolder &folder);

// What a run says at its end when the path of the folder it wrote into no
// longer leads there (moved, renamed, its card unmounted while it wrote):
// the path, and where the files are now when the folder is still reachable.
// Empty while the path leads there. Blocking.
[[nodiscard]] QString outputsMissing(const SafeFileOps::OpenFolder &folder);

// A folder as a tool listed it: the path it was chosen by and what told it
// apart then. It is not held open, so a card that a tool has listed can
// still be taken out; a run opens it again (reopenListed) and acts on it
// only while its path leads to that very folder.
struct ListedFolder
{
    QString path;
    SafeFileOps::FolderIdentity identity;
};
using Listed = std::shared_ptr<const ListedFolder>;
[[nodiscard]] Listed listedOf(const SafeFileOps::OpenFolder &folder);

// Opens a listed folder for a run by its path as it stands now (a link to
// it followed), and only when that is the folder listed (SafeFileOps::
// sameFolder: a card put back is); else `replaced`, with the error
// kFolderReplaced, or, when the path leads to a folder the system will not
// open (its permissions changed, an I/O error), the error says it cannot be
// read. Blocking.
[[nodiscard]] FolderOpening reopenListed(const ListedFolder &listed);

// Why a tool does not start when that is no longer so.
inline const QString kFolderReplaced = QStringLiteral("文件夹已被移动或替换");

// A path as the system's file dialog, or a drop, gives it: a name that is
// not UTF-8 (a card formatted on a Chinese Windows) comes through as text
// with U+FFFD in place of its bytes, which leads nowhere, or to a new folder
// of that name once something is created from it. Whether `path` may be one
// (it holds U+FFFD; no look at the disk), and, looked at on the disk, why it
// cannot be used: the entry that lost its name, named as readably as its
// folder shows it, and a word to rename it. Empty when the path leads where
// it says. Blocking.
[[nodiscard]] bool mayHaveLostName(const QString &path);
[[nodiscard]] QString lostNameRefusal(const QString &path);
// The first of `paths` that cannot be used so; empty when none.
[[nodiscard]] QString lostNameRefusalAmong(const QStringList &paths);
