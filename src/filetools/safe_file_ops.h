#pragma once

#include <QByteArray>
#include <QString>

// Copies, moves and writes that never replace anything. A copy is written
// to a hidden temporary file beside its target and linked into place only if
// the name is still free, so a failed or interrupted copy leaves no
// half-written photo under a real name. Blocking: call from a worker.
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

// Copies the regular file `src` to `dst` (its modification time kept).
[[nodiscard]] Result copyFile(const QString &src, const QString &dst);

// Moves the regular file `src` to `dst`. Across devices the file is copied
// and flushed first, and the source removed only once the copy is complete.
[[nodiscard]] Result moveFile(const QString &src, const QString &dst);

// Writes `bytes` into folder `dir` as `preferredName`, or, when that name is
// taken, as "stem (2).ext", "stem (3).ext"... `writtenName` gets the name used.
[[nodiscard]] Result writeNew(const QString &dir, const QString &preferredName, const QByteArray &bytes,
                              QString *writtenName);

// Whether both paths lead to the same existing file or folder.
[[nodiscard]] bool sameEntry(const QString &a, const QString &b);

// The user-facing text of a status (with the system's reason for Failed).
[[nodiscard]] QString describe(Status status);

} // namespace SafeFileOps
