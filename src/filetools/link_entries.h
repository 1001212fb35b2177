#pragma once

#include "filetools/safe_file_ops.h"

#include <QByteArray>

// Links among a folder's entries as the tools take them. A "selects" folder
// of links to the originals is a folder of photos: a link to a file is read
// through, by every tool alike. Nothing is ever written or deleted through a
// link, and a link that is moved or deleted is the link itself.
// Blocking: call from a worker.
namespace SafeFileOps {

// The regular file that the entry `name` of `dir` is, or leads to through
// links (followed as open() follows them): the folder that holds it and its
// name there. For reading only.
struct FileBehind
{
    Result result;   // Done; Missing (the entry, or what its link leads to, is not there); NotAFile; Failed
    Folder hop;      // the folder a link led to (open for looking up, not for reading
                     // its list); none when the entry is the file itself
    QByteArray name; // the file's name in that folder
    [[nodiscard]] bool ok() const { return result.ok(); }
    [[nodiscard]] const OpenFolder &folderIn(const OpenFolder &start) const { return hop ? *hop : start; }
};
[[nodiscard]] FileBehind fileBehind(const OpenFolder &dir, const QByteArray &name);

// Moves the link `name` of `from` to `target` in `to`, as a link that leads
// to the same file: the link's own text where it names the file from
// anywhere (an absolute path), else the file's path as it is now, since a
// relative link read from another folder would lead elsewhere. Never
// replaces; the old link goes only once the new one is in place and on disk
// with its folder, only while `check` finds the target where it was, and
// only if it is still the link that was read. A link that leads to no file
// is not moved.
[[nodiscard]] Result moveLink(const OpenFolder &from, const QByteArray &name, const OpenFolder &to,
                              const QByteArray &target, const TargetCheck &check = {});

} // namespace SafeFileOps
