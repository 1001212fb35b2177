#pragma once

#include "filetools/safe_file_ops.h"

#include <QString>

// Why `path` cannot be a folder the tools write into: it is a file or a
// link (a link could lead the outputs out of the chosen folder). Empty when
// it is a real folder or does not exist yet. Blocking.
[[nodiscard]] QString plainFolderRefusal(const QString &path);

// A folder opened for a run, or why it could not be.
struct FolderOpening
{
    SafeFileOps::Folder folder;
    QString error; // for the user, when there is no folder
    [[nodiscard]] bool ok() const { return bool(folder); }
};

// Opens a folder the photographer chose, to read from or to work in:
// `path` as it stands now, a link to a folder followed unless `followLink`
// is off (then a link in its place is refused). Blocking.
[[nodiscard]] FolderOpening openFolder(const QString &path, bool followLink = true);

// Opens the folder a tool writes its outputs into, once for the whole run:
// created with its missing parents when absent, refused when a file or a
// link is in its place, opened without following a link (so one put there
// later leads nowhere either), and cleared of the hidden partial files an
// interrupted run left (SafeFileOps::removeLeftovers). Blocking.
[[nodiscard]] FolderOpening openOutputFolder(const QString &path);

// Whether the path the folder was opened by still leads to it, links on the
// way followed as they were then: not once the folder was moved, renamed or
// replaced by another of its name, or a folder on the way became a link
// elsewhere. A tool checks this before it acts on a folder it listed a
// while ago. Blocking, but never waits on a FIFO.
[[nodiscard]] bool stillAtItsPath(const SafeFileOps::OpenFolder &folder);

// Why a tool does not start when that is no longer so.
inline const QString kFolderReplaced = QStringLiteral("文件夹已被移动或替换");
