#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <sys/types.h>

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

// A run's copies counted as they start: `change` runs (on the copying
// thread) once the copy of the `file`-th file (from 1) starts writing,
// before its first byte. While alive.
class ChangeAtCopy
{
public:
    ChangeAtCopy(int file, std::function<void()> change);
    ~ChangeAtCopy();
    ChangeAtCopy(const ChangeAtCopy &) = delete;
    ChangeAtCopy &operator=(const ChangeAtCopy &) = delete;
};

// Mounts of the tests that take a card out or hang a network folder: the
// test's process gets mounts of its own (a private mount namespace), so
// nothing it mounts is seen outside it. Called before any thread starts (a
// static initialiser of the test): a process of several threads cannot
// leave the shared namespace. False where the system does not allow it (not
// root, or a container without mounts): such tests skip and say so.
bool enterPrivateMounts();
// Makes folders' permissions bind this process as they bind a photographer
// (root passes them over: its capabilities to do so are given up, all but
// the others a test needs, such as mounting). Called before any thread
// starts, as enterPrivateMounts. False where that cannot be done.
bool heedPermissions();
// Whether enterPrivateMounts succeeded; the reason it did not, for a skip.
bool hasPrivateMounts();
QString noPrivateMountsReason();

// A memory card in its reader: a tmpfs mounted at `at` (an existing, empty
// folder) while alive.
class Card
{
public:
    explicit Card(const QString &at);
    ~Card();
    Card(const Card &) = delete;
    Card &operator=(const Card &) = delete;
    [[nodiscard]] bool ok() const { return m_mounted; }
    // Takes the card out as the desktop's eject does: false, with `error()`
    // EBUSY, while a program holds something on it.
    bool eject();
    // Takes it out lazily (umount -l): gone from its path at once, its files
    // with it once nothing holds them.
    bool ejectLazily();
    [[nodiscard]] int error() const { return m_error; }

private:
    QByteArray m_at;
    bool m_mounted = false;
    int m_error = 0;
};

// A memory card that keeps its files when taken out: an image of `type`
// ("vfat", "exfat", "ext4"), made with the system's mkfs in a temporary
// folder, loop-mounted at `at` (an existing, empty folder) while in. Taken
// out (the folder then empty again) and put back at the same place, it is
// the same card; another ImageCard is another card. ok() is false, with
// why() for a skip, where it cannot be made or mounted here (no mkfs, a
// kernel without that file system, no loop devices).
class ImageCard
{
public:
    ImageCard(const QString &at, const QString &type);
    ~ImageCard();
    ImageCard(const ImageCard &) = delete;
    ImageCard &operator=(const ImageCard &) = delete;
    [[nodiscard]] bool ok() const { return m_mounted; }
    [[nodiscard]] const QString &why() const { return m_why; }
    // Takes it out as the desktop's eject does: false while a program holds it.
    bool eject();
    // Takes it out lazily (umount -l): gone from its path at once; what is
    // written meanwhile reaches the image once nothing holds it.
    bool ejectLazily();
    // Puts it back at the same place: a mount of its own, as every insertion.
    bool putBack();
    // Whether a lazily taken-out card still holds its image (a run holds
    // its folder): it can be put back once it does not.
    [[nodiscard]] bool holdsImage() const;

private:
    bool mount();

    QTemporaryDir m_dir; // holds the image
    QByteArray m_at;
    QString m_type;
    QString m_image;
    int m_loop = -1; // the loop device's number while attached
    bool m_mounted = false;
    QString m_why;
};

// Drops the kernel's cache of folder entries and inodes (as memory pressure
// does), so that a FAT card's folders are numbered afresh when next read.
// Empty, or why it could not be done here.
QString dropInodeCache();

// A network folder whose server stops answering: a FUSE mount at `at` (an
// existing folder) whose every request after the handshake waits until
// release(). A request from the thread `uiThread` is answered at once (as
// "no such file") and counted instead, so a test that makes the window wait
// on it fails rather than hangs.
class HungMount
{
public:
    HungMount(const QString &at, pid_t uiThread);
    ~HungMount();
    HungMount(const HungMount &) = delete;
    HungMount &operator=(const HungMount &) = delete;
    [[nodiscard]] bool ok() const { return m_fd >= 0 && m_mounted; }
    // Requests waiting for an answer, and requests the UI thread made.
    [[nodiscard]] int held() const;
    [[nodiscard]] int askedOnUiThread() const;
    // Answers every waiting and later request, as "no such file".
    void release();

private:
    void serve();
    void answer(quint64 unique, int error);

    QByteArray m_at;
    pid_t m_ui;
    int m_fd = -1;
    int m_wake[2] = {-1, -1};
    bool m_mounted = false;
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace HostileFolders
