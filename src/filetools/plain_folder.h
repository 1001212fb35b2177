#pragma once

#include <QString>

// Why `path` cannot be a folder the tools write into: it is a file or a
// link (a link could lead the outputs out of the chosen folder). Empty when
// it is a real folder or does not exist yet. Blocking.
[[nodiscard]] QString plainFolderRefusal(const QString &path);

// Makes sure `path` is a real folder the tools may write into: created with
// its missing parents when absent; refused when it is a file or a link.
// Gives the reason for the user when refused, empty when the folder is
// ready. Blocking.
[[nodiscard]] QString ensurePlainFolder(const QString &path);

// The folder a tool writes its outputs into: ensurePlainFolder, then the
// hidden partial files that an interrupted run left there are removed
// (SafeFileOps::removeLeftovers). Blocking.
[[nodiscard]] QString prepareOutputFolder(const QString &path);
