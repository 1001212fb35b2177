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
// run reads and writes. A link to a file is read through (link_entries.h);
// nothing is written, moved or deleted through one. Names are the file
// system's own bytes, so a name that is not UTF-8 is still found.
// Blocking: call from a worker.
namespace SafeFileOps {

// What tells one folder from another that may take its path later. The
// device and inode alone do not: a card taken out and another put in the
// same reader mounts on the same device, and a FAT card numbers its folders
// afresh at every mount (its root is always 1) and, once nothing holds a
// folder, whenever the kernel reads it again. The mount, the time the file
// system made the folder and the volume's own name tell them apart; the
// volume, the folder's path within it and its birth tell the same card put
// back (sameFolder).
struct FolderIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
    quint64 mount = 0;           // the mount's id: each insertion of a card is a mount of its own
    qint64 bornSeconds = 0;      // when the folder was made, where the file system keeps it
    quint32 bornNanoseconds = 0; //
    QByteArray volume;           // a FAT card's serial or the file system's UUID (VolumeIdentity); empty: unknown
    QByteArray withinVolume;     // the folder's path from the volume's root, where the volume is known
    bool operator==(const FolderIdentity &) const = default;
};

// Whether `now` is the folder `listed` was: the very same, or, on a volume
// that names itself, the same path within it made at the same time (the
// card put back, wherever its reader numbers it and whatever inode number
// its folder has now).
[[nodiscard]] bool sameFolder(const FolderIdentity &listed, const FolderIdentity &now);

// The identity of the folder open as `fd`; nothing when it cannot be read.
[[nodiscard]] std::optional<FolderIdentity> identityOf(int fd);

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
    // What tells it from another folder that takes its path later.
    [[nodiscard]] const FolderIdentity &identity() const { return m_identity; }
    // Whether `st` is this very folder.
    [[nodiscard]] bool isFolder(const struct stat &st) const { return st.st_dev == m_dev && st.st_ino == m_ino; }
    // The path that leads to this very folder now, as the system knows it
    // (after a move or a rename, its new path); nothing when none does (the
    // folder was deleted, or its card unmounted while it was held).
    [[nodiscard]] std::optional<QByteArray> currentPath() const;
    // The entry `name` of this folder, links followed or not.
    [[nodiscard]] std::optional<struct stat> entry(const QByteArray &name, bool followLinks = false) const;

private:
    int m_fd = -1;
    QString m_path;
    dev_t m_dev = 0;
    ino_t m_ino = 0;
    FolderIdentity m_identity;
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
    // Failed where the copy goes (creating, writing, flushing or placing it,
    // or its folder no longer where the run writes): a sign that nothing
    // more may be written there, nor an original removed for it.
    bool atTarget = false;
    [[nodiscard]] bool ok() const { return status == Status::Done; }
};

// Asked, during a move, right before an original goes (its copy complete
// and on disk): true while the folder the copy went into is still the one
// the run writes in, reached by its path; false keeps the original (the
// result is kTargetGone). Empty: not asked.
using TargetCheck = std::function<bool()>;
inline const QString kTargetGone = QStringLiteral("目标文件夹已不在原位置，已保留原文件");

// Copies the regular file `name` of `from`, or the one it leads to when it
// is a link, to `target` in `to` (its modification time kept): a clone
// sharing the source's blocks where the
// file system offers one, else a copy in the kernel. A source whose size or modification time moves
// while it is copied gives no copy.
[[nodiscard]] Result copyFile(const OpenFolder &from, const QByteArray &name, const OpenFolder &to,
                              const QByteArray &target);

// Moves the regular file `name` of `from` to `target` in `to`; a link is
// moved as a link (SafeFileOps::moveLink), never its file. Across
// devices the file is copied and flushed with its folder entry, and the
// source removed only then, only if it is still the file that was copied,
// and only while `check` finds the target where it was; when the move
// cannot finish, the copy goes again and the source stays. On one device
// the rename is the removal: `check` is asked before it.
[[nodiscard]] Result moveFile(const OpenFolder &from, const QByteArray &name, const OpenFolder &to,
                              const QByteArray &target, const TargetCheck &check = {});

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
