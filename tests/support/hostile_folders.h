#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

#include <functional>

// Folders that try to make the folder tools lose, follow or overwrite
// something: how the tests build them and see afterwards what changed.
// Names are the file system's bytes, so names that are not UTF-8 work too.
namespace HostileFolders {

// "测试" in GBK, as a zip made on a Chinese Windows names its files.
inline const QByteArray kGbkStem = QByteArrayLiteral("\xB2\xE2\xCA\xD4");

QByteArray native(const QString &dir, const QByteArray &name);
bool write(const QString &dir, const QByteArray &name, const QByteArray &bytes);
// The entry's bytes, or "<missing>" / "<not a file>".
QByteArray read(const QString &dir, const QByteArray &name);
bool exists(const QString &dir, const QByteArray &name);
bool isLink(const QString &dir, const QByteArray &name);
bool link(const QString &target, const QString &dir, const QByteArray &name);
// A FIFO named `name`: whoever opens it to read waits for a writer.
bool fifo(const QString &dir, const QByteArray &name);
// Swaps `folder` for a link to `target`, as a sync client or another
// program might part-way through a run: the folder itself moves aside to
// `folder` + ".moved", which is given back (empty when the swap failed).
QString swapForLink(const QString &folder, const QString &target);
// The entries of `dir` (one level, links not followed), sorted.
QList<QByteArray> entries(const QString &dir);
// The hidden partial files of the safe file operations in `dir`.
QList<QByteArray> partials(const QString &dir);

// Everything under `dir`, links not followed: relative path → SHA-256 of a
// file's bytes, "link → target", "folder" or "special file" (a FIFO or a
// device, never opened). Two snapshots compare equal only when nothing was
// added, removed or changed.
QMap<QByteArray, QByteArray> snapshot(const QString &dir);

// Removes everything in `dir` by its bytes, links not followed (QDir cannot
// reach names that are not UTF-8).
void removeContents(const QString &dir);

// A temporary folder that goes whole, whatever the names in it.
class TempDir : public QTemporaryDir
{
public:
    using QTemporaryDir::QTemporaryDir;
    ~TempDir() { removeContents(path()); }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
};

// Makes a folder refuse new entries while alive: read-only permissions,
// and, for root (whom permissions do not stop), the immutable flag. ok()
// is false when the folder still takes new files.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString &dir);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;
    [[nodiscard]] bool ok() const { return m_ok; }

private:
    QByteArray m_path;
    bool m_immutable = false;
    bool m_ok = false;
};

// A disk that fills up: every write into a new file of the safe file
// operations fails with ENOSPC once `room` bytes are in it, while alive.
class FullDisk
{
public:
    explicit FullDisk(qint64 room = 0);
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;
};

// A source that changes while a copy reads it: once the copy has `after`
// bytes, `change` runs (on the copying thread), once. For the length of
// the copy: nothing waits on time.
class ChangeDuringCopy
{
public:
    ChangeDuringCopy(qint64 after, std::function<void()> change);
    ~ChangeDuringCopy();
    ChangeDuringCopy(const ChangeDuringCopy &) = delete;
    ChangeDuringCopy &operator=(const ChangeDuringCopy &) = delete;
};

} // namespace HostileFolders
