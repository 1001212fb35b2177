#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <sys/stat.h>

// Copies, moves and writes that never replace anything. A copy is written
// to a hidden temporary file beside its target and linked into place only if
// the name is still free, so a failed or interrupted copy leaves no
// half-written photo under a real name. Every entry is reached relative to a
// folder opened once for the whole run (OpenFolder): a folder swapped for a
// link, or moved, part-way through a run changes nothing about where the
// run reads and writes, and no entry's link is followed. Names are the file
// system's own bytes, so a name that is not UTF-8 is still found.
// Blocking: call from a worker.
namespace SafeFileOps {

// A folder held open by its descriptor; shared by the jobs of one run.
class OpenFolder
{
public:
    // Takes `fd` (a folder opened O_DIRECTORY); `path` is for messages.
    OpenFolder(int fd, QString path);
    ~OpenFolder();
    OpenFolder(const OpenFolder &) = delete;
    OpenFolder &operator=(const OpenFolder &) = delete;

    [[nodiscard]] int fd() const { return m_fd; }
    [[nodiscard]] const QString &path() const { return m_path; }
    [[nodiscard]] dev_t device() const { return m_dev; }
    [[nodiscard]] ino_t inode() const { return m_ino; }
    // Whether `st` is this very folder.
    [[nodiscard]] bool isFolder(const struct stat &st) const { return st.st_dev == m_dev && st.st_ino == m_ino; }
    // The entry `name` of this folder, links followed or not.
    [[nodiscard]] std::optional<struct stat> entry(const QByteArray &name, bool followLinks = false) const;

private:
    int m_fd = -1;
    QString m_path;
    dev_t m_dev = 0;
    ino_t m_ino = 0;
};
using Folder = std::shared_ptr<const OpenFolder>;

enum class Status
{
    Done,
    Exists,   // the target name is taken; nothing was changed
    Missing,  // the source is gone
    NotAFile, // the source is a folder, a link, a FIFO or a device
    Failed    // anything else; `message` says what
};

struct Result
{
    Status status = Status::Failed;
    QString message; // for the user, empty when done
    [[nodiscard]] bool ok() const { return status == Status::Done; }
};

// Copies the regular file `name` of `from` to `target` in `to` (its
// modification time kept): a clone sharing the source's blocks where the
// file system offers one, else a copy in the kernel. A source whose size or modification time moves
// while it is copied gives no copy.
[[nodiscard]] Result copyFile(const OpenFolder &from, const QByteArray &name, const OpenFolder &to,
                              const QByteArray &target);

// Moves the regular file `name` of `from` to `target` in `to`. Across
// devices the file is copied and flushed with its folder entry, and the
// source removed only then, and only if it is still the file that was
// copied; when the move cannot finish, the copy goes again and the source
// stays.
[[nodiscard]] Result moveFile(const OpenFolder &from, const QByteArray &name, const OpenFolder &to,
                              const QByteArray &target);

// What writeNew does when the preferred name is taken.
enum class IfTaken
{
    Number,     // write "stem (2).ext", "stem (3).ext"...
    ReplaceFile // replace a regular file of that name (its folder entry, never
                // through a link); anything else there is kept and the output numbered
};

// Writes `bytes` into `dir` as `preferredName` (one folder entry).
// `writtenName` gets the name used.
[[nodiscard]] Result writeNew(const OpenFolder &dir, const QByteArray &preferredName, const QByteArray &bytes,
                              QByteArray *writtenName, IfTaken ifTaken = IfTaken::Number);

// Removes what runs cut short (a crash, a power cut) left in `dir`: the
// hidden partial files these operations name ".qyc-XXXXXX.part", regular
// files only, never one that a copy of this program is still writing (each
// is locked while it is written, and a locked one stays; on a file system
// without locks, every one stays). Gives how many went.
int removeLeftovers(const OpenFolder &dir);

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

// For tests: called before a copy asks the file system to clone its
// source. A non-zero errno fails the clone so, as a file system would (e.g.
// EOPNOTSUPP: ext4 has no clones); 0 asks the file system. Empty: none.
using CloneProbe = std::function<int()>;
void setCloneProbe(CloneProbe probe);

} // namespace SafeFileOps
