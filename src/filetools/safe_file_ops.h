#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Copies, moves and writes that never replace anything. A copy is written
// to a hidden temporary file beside its target and linked into place only if
// the name is still free, so a failed or interrupted copy leaves no
// half-written photo under a real name. Paths and names are the file
// system's own bytes (QFile::encodeName for text), so a name that is not
// UTF-8 is still found. Blocking: call from a worker.
namespace SafeFileOps {

enum class Status
{
    Done,
    Exists,   // the target name is taken; nothing was changed
    Missing,  // the source is gone
    NotAFile, // the source is a folder, a link or a device
    Failed    // anything else; `message` says what
};

struct Result
{
    Status status = Status::Failed;
    QString message; // for the user, empty when done
    [[nodiscard]] bool ok() const { return status == Status::Done; }
};

// Copies the regular file `src` to `dst` (its modification time kept). A
// source whose size or modification time moves while it is copied gives no
// copy.
[[nodiscard]] Result copyFile(const QByteArray &src, const QByteArray &dst);

// Moves the regular file `src` to `dst`. Across devices the file is copied
// and flushed with its folder entry, and the source removed only then; when
// the move cannot finish, the copy goes again and the source stays.
[[nodiscard]] Result moveFile(const QByteArray &src, const QByteArray &dst);

// What writeNew does when the preferred name is taken.
enum class IfTaken
{
    Number,     // write "stem (2).ext", "stem (3).ext"...
    ReplaceFile // replace a regular file of that name (its folder entry, never
                // through a link); anything else there is kept and the output numbered
};

// Writes `bytes` into folder `dir` as `preferredName` (one folder entry).
// `writtenName` gets the name used.
[[nodiscard]] Result writeNew(const QString &dir, const QByteArray &preferredName, const QByteArray &bytes,
                              QByteArray *writtenName, IfTaken ifTaken = IfTaken::Number);

// Removes what runs cut short (a crash, a power cut) left in `dir`: the
// hidden partial files these operations name ".qyc-XXXXXX.part", regular
// files only, never one that a copy of this program is still writing.
// Gives how many went.
int removeLeftovers(const QString &dir);

// Whether both paths lead to the same existing file or folder.
[[nodiscard]] bool sameEntry(const QString &a, const QString &b);

// The user-facing text of a status (with the system's reason for Failed).
[[nodiscard]] QString describe(Status status);

// For tests: called before each piece a copy or a write puts into its new
// file, with the bytes written so far. A non-zero errno fails that piece as
// the disk would (ENOSPC: the disk is full); the probe may also change the
// source meanwhile. Empty: none.
using WriteProbe = std::function<int(qint64 written)>;
void setWriteProbe(WriteProbe probe);

} // namespace SafeFileOps
