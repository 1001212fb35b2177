/*
 * Sets up folders and file systems that misbehave on purpose, and reads back what is left in them.
 * Plain helpers make, list, compare and remove entries by their raw byte names, without following
 * links where that matters. The classes impose a condition for as long as they live: a folder that
 * refuses writes, a full disk, a change in the middle of a copy, a card that can be ejected, a
 * mount that does not answer. The mounting classes need enterPrivateMounts() to have succeeded
 * first; otherwise they stay unmounted. The probe classes share the hooks in SafeFileOps and clear
 * them at the end without restoring an earlier one, so two on the same hook must not overlap.
 */
#include "hostile_folders.h"

#include "filetools/safe_file_ops.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <linux/fuse.h>
#include <linux/loop.h>
#include <memory>
#include <mutex>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace HostileFolders {

// Only the folder goes through Qt's encoding. The name is appended byte for byte, so a test can
// use names that are not valid text.
QByteArray native(const QString &dir, const QByteArray &name)
{
    return QFile::encodeName(dir) + '/' + name;
}

bool write(const QString &dir, const QByteArray &name, const QByteArray &bytes)
{
    const int fd = ::open(native(dir, name).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // A short write counts as a failure.
    const bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    // close() stands first so that the descriptor is closed even when the write failed; its own
    // error makes the result false too.
    return ::close(fd) == 0 && ok;
}

QByteArray read(const QString &dir, const QByteArray &name)
{
    // O_NOFOLLOW makes a link in the last place fail to open, so it reads as "<not a file>" and
    // its target is never read by mistake.
    const int fd = ::open(native(dir, name).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? QByteArrayLiteral("<missing>") : QByteArrayLiteral("<not a file>");
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return QByteArrayLiteral("<not a file>");
    }
    return file.readAll();
}

bool exists(const QString &dir, const QByteArray &name)
{
    struct stat st;
    // lstat() looks at the entry itself, so a link whose target is gone still exists here.
    return ::lstat(native(dir, name).constData(), &st) == 0;
}

bool isLink(const QString &dir, const QByteArray &name)
{
    struct stat st;
    return ::lstat(native(dir, name).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool link(const QString &target, const QString &dir, const QByteArray &name)
{
    return ::symlink(QFile::encodeName(target).constData(), native(dir, name).constData()) == 0;
}

bool fifo(const QString &dir, const QByteArray &name)
{
    return ::mkfifo(native(dir, name).constData(), 0644) == 0;
}

QString swapForLink(const QString &folder, const QString &target)
{
    // The folder has to move away first, because symlink() fails on a name that is taken. A
    // program that already holds the folder open goes on working in the moved one, while the old
    // path now leads to `target`.
    const QString moved = folder + QStringLiteral(".moved");
    if (::rename(QFile::encodeName(folder).constData(), QFile::encodeName(moved).constData()) != 0 ||
        ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(folder).constData()) != 0)
        return {};
    return moved;
}

namespace {

// The names in `dir` as the folder gives them, without "." and "..".
QList<QByteArray> namesIn(const QByteArray &dir)
{
    QList<QByteArray> out;
    DIR *d = ::opendir(dir.constData());
    if (!d)
        return out;
    while (const dirent *e = ::readdir(d)) {
        const QByteArray name(e->d_name);
        if (name != "." && name != "..")
            out << name;
    }
    ::closedir(d);
    return out;
}

} // namespace

QList<QByteArray> entries(const QString &dir)
{
    QList<QByteArray> out = namesIn(QFile::encodeName(dir));
    // readdir() gives names in no fixed order; sorted, two listings can be compared directly. A
    // folder that cannot be opened looks like an empty one.
    std::sort(out.begin(), out.end());
    return out;
}

QList<QByteArray> partials(const QString &dir)
{
    QList<QByteArray> out;
    for (const QByteArray &name : entries(dir)) {
        if (name.startsWith(".qyc-") && name.endsWith(".part"))
            out << name;
    }
    return out;
}

namespace {

// Fills `out` with one entry per name below `root`, keyed by the path relative to it, such as
// "a/b". Since links are recorded by target and not entered, a link back to a parent cannot make
// the recursion endless.
void snapshotInto(const QByteArray &root, const QByteArray &relative, QMap<QByteArray, QByteArray> &out)
{
    for (const QByteArray &name : namesIn(relative.isEmpty() ? root : root + '/' + relative)) {
        const QByteArray rel = relative.isEmpty() ? name : relative + '/' + name;
        const QByteArray full = root + '/' + rel;
        struct stat st;
        // An entry that vanished after the listing is left out.
        if (::lstat(full.constData(), &st) != 0)
            continue;
        if (S_ISLNK(st.st_mode)) {
            char target[4096];
            const ssize_t n = ::readlink(full.constData(), target, sizeof target);
            // readlink() adds no terminating zero, so the length comes from its result. A failure,
            // -1, becomes an empty target.
            out.insert(rel, "link → " + QByteArray(target, int(std::max<ssize_t>(n, 0))));
        } else if (S_ISDIR(st.st_mode)) {
            out.insert(rel, "folder");
            snapshotInto(root, rel, out);
        } else if (!S_ISREG(st.st_mode)) {
            out.insert(rel, "special file"); // a FIFO's open() would wait for a writer
        } else {
            QFile file;
            const int fd = ::open(full.constData(), O_RDONLY | O_CLOEXEC);
            QCryptographicHash hash(QCryptographicHash::Sha256);
            if (fd >= 0 && file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
                hash.addData(&file);
            else if (fd >= 0)
                ::close(fd);
            out.insert(rel, hash.result().toHex());
        }
    }
}

} // namespace

QMap<QByteArray, QByteArray> snapshot(const QString &dir)
{
    QMap<QByteArray, QByteArray> out;
    snapshotInto(QFile::encodeName(dir), {}, out);
    return out;
}

namespace {

// Empties `dir` but leaves it standing. Each subfolder is emptied before its rmdir(), which fails
// on a folder with anything in it. A link to a folder is not a folder to lstat(), so only the link
// goes and its target keeps its contents.
void removeTree(const QByteArray &dir)
{
    for (const QByteArray &name : namesIn(dir)) {
        const QByteArray path = dir + '/' + name;
        struct stat st;
        if (::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
            removeTree(path);
            ::rmdir(path.constData());
        } else {
            ::unlink(path.constData());
        }
    }
}

} // namespace

void removeContents(const QString &dir)
{
    removeTree(QFile::encodeName(dir));
}

namespace {

bool setImmutable(const QByteArray &path, bool on)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    // The flags are read first so that only the immutable bit changes and the others are written
    // back as they were. A file system without such flags fails here, and the result is false.
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

// Finds out by making a file, since the mode bits alone do not tell: root may write to a folder
// whose mode is 0555.
bool takesNewFiles(const QByteArray &dir)
{
    const QByteArray probe = dir + "/.probe-read-only";
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.constData());
    return true;
}

} // namespace

ReadOnlyFolder::ReadOnlyFolder(const QString &dir)
    : m_path(QFile::encodeName(dir))
{
    ::chmod(m_path.constData(), 0555);
    // Where the mode was not enough, as for root, the immutable flag is tried. m_ok then comes
    // from a fresh attempt, not from the success of either call.
    if (takesNewFiles(m_path))
        m_immutable = setImmutable(m_path, true);
    m_ok = !takesNewFiles(m_path);
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    // The flag has to go first: the mode of an immutable folder cannot be changed. The mode
    // afterwards is 0755, whatever it was before.
    if (m_immutable)
        setImmutable(m_path, false);
    ::chmod(m_path.constData(), 0755);
}

FullDisk::FullDisk(qint64 room)
{
    // The probe answers with an error number, or 0 for none. With `room` at 4096, a count of 4095
    // gives 0 and 4096 gives ENOSPC; with 0, the first call already fails.
    SafeFileOps::setWriteProbe([room](qint64 written) { return written >= room ? ENOSPC : 0; });
}

FullDisk::~FullDisk()
{
    SafeFileOps::setWriteProbe({});
}

ChangeDuringCopy::ChangeDuringCopy(qint64 after, std::function<void()> change)
{
    // Shared because std::function needs a copyable callable and an atomic is not one; every copy
    // of the probe then sees the same flag.
    auto fired = std::make_shared<std::atomic_bool>(false);
    SafeFileOps::setWriteProbe([after, change = std::move(change), fired](qint64 written) {
        // The threshold is tested first, so an early call does not use up the flag. exchange()
        // lets one caller through, even if several threads arrive together.
        if (written >= after && !fired->exchange(true))
            change();
        return 0;
    });
}

ChangeDuringCopy::~ChangeDuringCopy()
{
    SafeFileOps::setWriteProbe({});
}

ChangeAtCopy::ChangeAtCopy(int file, std::function<void()> change)
{
    // Every copy asks first whether to share the source's blocks, once:
    // counted there, and the file system asked as without the probe.
    auto started = std::make_shared<std::atomic_int>(0);
    SafeFileOps::setCloneProbe([file, change = std::move(change), started] {
        // fetch_add() returns the count before adding. With `file` at 2, the first call compares 1
        // and passes on, the second compares 2 and runs `change`. Files count from 1, so 0 does
        // not match the first copy.
        if (started->fetch_add(1) + 1 == file)
            change();
        return 0;
    });
}

ChangeAtCopy::~ChangeAtCopy()
{
    SafeFileOps::setCloneProbe({});
}

namespace {

struct PrivateMounts
{
    bool entered = false;
    QString reason = QStringLiteral("the test did not ask for mounts of its own");
};

PrivateMounts &privateMounts()
{
    static PrivateMounts state;
    return state;
}

// Reads errno, so it must be called right after the failure, before another system call can
// replace it.
QString systemReason(const char *what)
{
    return QString::fromLatin1(what) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

// Gives the calling thread a mount namespace of its own. Threads started later inherit it, but
// those already running stay in the old one, so this belongs at the start of the process. Once it
// has succeeded, further calls do nothing.
bool enterPrivateMounts()
{
    PrivateMounts &state = privateMounts();
    if (state.entered)
        return true;
    if (::unshare(CLONE_NEWNS) != 0) {
        state.reason = systemReason("no mount namespace of its own (unshare)");
        return false;
    }
    // A new namespace starts as a copy whose mounts may still pass changes to the old one. Made
    // private all the way down, the mounts made here stay here.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        state.reason = systemReason("its mounts cannot be made private");
        return false;
    }
    state.entered = true;
    return true;
}

// Makes root subject to file modes like an ordinary user, by giving up the two capabilities that
// skip those checks. Without root there is nothing to do and the answer is true.
bool heedPermissions()
{
    if (::geteuid() != 0)
        return true;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    // This version of the call spreads the capability bits over several 32-bit words. CAP_TO_INDEX
    // picks the word and CAP_TO_MASK the bit: CAP_DAC_OVERRIDE is number 1, so word 0, mask 2.
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    // Only the effective set: this thread, and every thread it starts later.
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
        data[CAP_TO_INDEX(capability)].effective &= ~CAP_TO_MASK(capability);
    return ::syscall(SYS_capset, &header, data) == 0;
}

bool hasPrivateMounts()
{
    return privateMounts().entered;
}

QString noPrivateMountsReason()
{
    return privateMounts().reason;
}

Card::Card(const QString &at)
    : m_at(QFile::encodeName(at))
{
    if (!hasPrivateMounts()) {
        m_error = EPERM;
        return;
    }
    // A tmpfs is a file system of its own, so a rename between it and the folders around it fails
    // with EXDEV, as with a real card.
    m_mounted = ::mount("qyc-card", m_at.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64m,mode=755") == 0;
    if (!m_mounted)
        m_error = errno;
}

Card::~Card()
{
    // Detached, not plainly unmounted, so that a file still open on the card cannot keep the mount
    // in place after the test.
    if (m_mounted)
        ::umount2(m_at.constData(), MNT_DETACH);
}

bool Card::eject()
{
    if (!m_mounted)
        return false;
    // Without flags the kernel refuses with EBUSY while something on the card is in use. The card
    // then stays mounted and eject() can be tried again.
    if (::umount2(m_at.constData(), 0) != 0) {
        m_error = errno;
        return false;
    }
    m_mounted = false;
    return true;
}

// Takes the card out of the folder tree at once, even while in use. Files already open on it go on
// working until they are closed.
bool Card::ejectLazily()
{
    if (!m_mounted || ::umount2(m_at.constData(), MNT_DETACH) != 0) {
        m_error = errno;
        return false;
    }
    m_mounted = false;
    return true;
}

namespace {

// A free loop device attached to `image`, let go by itself once unmounted
// and closed: its number, and in `fd` the device held open until it is
// mounted (closed unmounted, it would let go at once); -1 with `why` set.
int attachLoop(const QString &image, int *fd, QString *why)
{
    const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
    if (control < 0) {
        *why = systemReason("no loop devices (/dev/loop-control)");
        return -1;
    }
    const int file = ::open(QFile::encodeName(image).constData(), O_RDWR | O_CLOEXEC);
    int number = -1;
    // Other tests take loop devices too: a device taken between the two calls is passed over.
    for (int attempt = 0; attempt < 20 && number < 0 && file >= 0; ++attempt) {
        // The kernel only names a free device here and does not reserve it. If another process
        // attaches to it first, LOOP_SET_FD fails and the next round asks again, for at most 20
        // rounds.
        const int free = ::ioctl(control, LOOP_CTL_GET_FREE);
        if (free < 0) {
            *why = systemReason("no free loop device");
            break;
        }
        const QByteArray node = "/dev/loop" + QByteArray::number(free);
        // A container may lack the node of a device the kernel has made.
        if (::access(node.constData(), F_OK) != 0 && ::mknod(node.constData(), S_IFBLK | 0660, makedev(7, free)) != 0) {
            *why = systemReason("cannot make a loop device's node");
            break;
        }
        const int loop = ::open(node.constData(), O_RDWR | O_CLOEXEC);
        if (loop < 0)
            continue;
        if (::ioctl(loop, LOOP_SET_FD, file) == 0) {
            loop_info64 info{};
            info.lo_flags = LO_FLAGS_AUTOCLEAR;
            ::ioctl(loop, LOOP_SET_STATUS64, &info);
            number = free;
            *fd = loop;
            break;
        }
        ::close(loop);
    }
    // An attached device keeps its own reference to the image, so this descriptor is no longer
    // needed.
    if (file >= 0)
        ::close(file);
    ::close(control);
    return number;
}

} // namespace

ImageCard::ImageCard(const QString &at, const QString &type)
    : m_at(QFile::encodeName(at))
    , m_type(type)
    , m_image(m_dir.filePath(QStringLiteral("card.img")))
{
    if (!hasPrivateMounts()) {
        m_why = noPrivateMountsReason();
        return;
    }
    // Looked for in the sbin folders by name, because an ordinary user's PATH often leaves them
    // out.
    const QString mkfs = QStandardPaths::findExecutable(QStringLiteral("mkfs.") + type,
                                                        {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    if (mkfs.isEmpty()) {
        m_why = QStringLiteral("mkfs.%1 is not installed (scripts/setup-deps installs it)").arg(type);
        return;
    }
    QFile image(m_image);
    // 32 << 20 is 33554432 bytes, or 32 MiB. resize() only sets the length, so the image takes up
    // little real space until it is written to.
    if (!image.open(QIODevice::WriteOnly) || !image.resize(32 << 20)) {
        m_why = QStringLiteral("cannot make the card's image");
        return;
    }
    image.close();
    QProcess format;
    // mkfs.ext4 wants -F to format a plain file where it expects a device.
    format.start(mkfs, type == QLatin1String("ext4") ? QStringList{QStringLiteral("-q"), QStringLiteral("-F"), m_image}
                                                     : QStringList{m_image});
    if (!format.waitForFinished(60000) || format.exitCode() != 0) {
        m_why = QStringLiteral("mkfs.%1 failed: %2").arg(type, QString::fromLocal8Bit(format.readAllStandardError()));
        return;
    }
    mount();
}

ImageCard::~ImageCard()
{
    if (m_mounted)
        ::umount2(m_at.constData(), MNT_DETACH);
}

bool ImageCard::mount()
{
    int loop = -1;
    // Each mount attaches anew, so the device number may differ after putBack().
    m_loop = attachLoop(m_image, &loop, &m_why);
    if (m_loop < 0)
        return false;
    const QByteArray device = "/dev/loop" + QByteArray::number(m_loop);
    // Names as a desktop mounts a card: UTF-8.
    const char *options = m_type == QLatin1String("ext4") ? nullptr : "utf8";
    // `loop` must still be open here: it is what keeps the device attached until the mount holds
    // it.
    m_mounted = ::mount(device.constData(), m_at.constData(), m_type.toLatin1().constData(), MS_NOSUID | MS_NODEV,
                        options) == 0;
    if (!m_mounted)
        m_why = errno == ENODEV ? QStringLiteral("this kernel has no %1").arg(m_type)
                                : systemReason("the card's image cannot be mounted");
    // Mounted, the device is held by its mount; else it lets go now.
    ::close(loop);
    return m_mounted;
}

bool ImageCard::eject()
{
    if (!m_mounted || ::umount2(m_at.constData(), 0) != 0)
        return false;
    m_mounted = false;
    return true;
}

bool ImageCard::ejectLazily()
{
    if (!m_mounted || ::umount2(m_at.constData(), MNT_DETACH) != 0)
        return false;
    m_mounted = false;
    return true;
}

// Tells whether the kernel still uses the image. After ejectLazily() this stays true until the
// last open file on the card is closed; then the device lets go and its backing_file can no longer
// be opened.
bool ImageCard::holdsImage() const
{
    // The loop device clears itself once its file system has gone.
    // (Another test may have taken the device since: it must be this image.)
    QFile backing(QStringLiteral("/sys/block/loop%1/loop/backing_file").arg(m_loop));
    // The kernel reports the resolved path followed by a newline, hence the trimming and the
    // canonical path on the other side.
    return m_loop >= 0 && backing.open(QIODevice::ReadOnly) &&
           backing.readAll().trimmed() == QFile::encodeName(QFileInfo(m_image).canonicalFilePath());
}

bool ImageCard::putBack()
{
    // The image is mounted again without being formatted, so what was on the card before eject()
    // is there once more. A card still mounted gives false.
    return !m_mounted && mount();
}

QString dropInodeCache()
{
    // Returns an empty string on success, otherwise the reason. The sync() that follows matters
    // because the kernel drops only clean entries; writing 2 asks for directory entries and
    // inodes, not file contents.
    const int fd = ::open("/proc/sys/vm/drop_caches", O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return systemReason("the kernel's caches cannot be dropped here (/proc/sys/vm/drop_caches)");
    ::sync();
    const bool written = ::write(fd, "2", 1) == 1;
    // The reason is taken before close(), which could change errno.
    const QString why = written ? QString() : systemReason("the kernel refused to drop its caches");
    ::close(fd);
    return why;
}

struct HungMount::State
{
    // Guards `waiting`, `onUi` and `released`, which the server thread shares with the test's
    // calls. `waiting` holds the ids of requests read but not yet answered; their callers are
    // blocked in the kernel.
    mutable std::mutex mutex;
    QList<quint64> waiting;
    int onUi = 0;
    bool released = false;
    std::thread server;
};

HungMount::HungMount(const QString &at, pid_t uiThread)
    : m_at(QFile::encodeName(at))
    , m_ui(uiThread)
    , m_state(std::make_unique<State>())
{
    if (!hasPrivateMounts())
        return;
    m_fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    // The pipe exists to wake the server thread: it sleeps in poll() without a time limit, and a
    // byte in the pipe ends that.
    if (m_fd < 0 || ::pipe2(m_wake, O_CLOEXEC) != 0)
        return;
    // `fd` ties the mount to this process's end of the FUSE connection, and rootmode is octal:
    // 40000 for a folder plus 755. The kernel's opening request waits in the queue, so the server
    // thread can start after mount() returns.
    const QByteArray options = "fd=" + QByteArray::number(m_fd) + ",rootmode=40755,user_id=0,group_id=0";
    m_mounted = ::mount("qyc-hung", m_at.constData(), "fuse", MS_NOSUID | MS_NODEV, options.constData()) == 0;
    if (m_mounted)
        m_state->server = std::thread([this] { serve(); });
}

HungMount::~HungMount()
{
    // The order matters. Blocked callers are let go first, then the mount is detached, then the
    // server thread is woken and joined. The descriptors are closed last, since the thread polls
    // and reads them until it ends.
    release();
    if (m_mounted)
        ::umount2(m_at.constData(), MNT_DETACH);
    if (m_state->server.joinable()) {
        const char stop = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wake[1], &stop, 1);
        m_state->server.join();
    }
    for (int fd : {m_fd, m_wake[0], m_wake[1]}) {
        if (fd >= 0)
            ::close(fd);
    }
}

int HungMount::held() const
{
    std::lock_guard lock(m_state->mutex);
    return int(m_state->waiting.size());
}

int HungMount::askedOnUiThread() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->onUi;
}

void HungMount::release()
{
    QList<quint64> waiting;
    {
        std::lock_guard lock(m_state->mutex);
        // The flag is set and the list emptied under one lock. serve() tests the flag under the
        // same lock, so a request is either in the list taken here or answered at once; none is
        // left behind.
        m_state->released = true;
        waiting = std::exchange(m_state->waiting, {});
    }
    for (quint64 unique : std::as_const(waiting))
        answer(unique, ENOENT);
}

// An error reply is a header alone, so its length is the header's own size. FUSE wants the error
// negative: ENOENT, 2, goes out as -2. `unique` ties the answer to its request.
void HungMount::answer(quint64 unique, int error)
{
    fuse_out_header out{};
    out.len = sizeof out;
    out.error = -error;
    out.unique = unique;
    [[maybe_unused]] const ssize_t n = ::write(m_fd, &out, sizeof out);
}

void HungMount::serve()
{
    // Each read() returns one whole request and fails if the buffer is too small for it, so the
    // buffer is far larger than the requests expected here.
    std::vector<char> buffer(1 << 20);
    for (;;) {
        pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Looked at before the requests, so a stop is obeyed even while more of them are coming
        // in.
        if (fds[1].revents)
            return;
        if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))
            return;
        const ssize_t n = ::read(m_fd, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == ENOENT)
                continue; // ENOENT: a request interrupted before it was read
            return;       // ENODEV: unmounted
        }
        if (size_t(n) < sizeof(fuse_in_header))
            continue;
        fuse_in_header in;
        // Copied out, since a char buffer promises no alignment for the struct.
        std::memcpy(&in, buffer.data(), sizeof in);
        // The handshake is answered even on a hung mount, because the kernel sends no other
        // requests until it is done.
        if (in.opcode == FUSE_INIT) {
            fuse_init_in init{};
            // Kernels differ in how much they send here. The smaller size is copied, and fields
            // that were not sent stay zero.
            std::memcpy(&init, buffer.data() + sizeof in, std::min(sizeof init, size_t(n) - sizeof in));
            struct
            {
                fuse_out_header header;
                fuse_init_out body;
            } reply{};
            reply.header.len = sizeof reply;
            reply.header.unique = in.unique;
            reply.body.major = FUSE_KERNEL_VERSION;
            // The lower minor version of the two sides is agreed on, so neither uses something the
            // other does not know.
            reply.body.minor = std::min<uint32_t>(init.minor, FUSE_KERNEL_MINOR_VERSION);
            reply.body.max_readahead = init.max_readahead;
            reply.body.max_background = 16;
            reply.body.congestion_threshold = 12;
            reply.body.max_write = 4096;
            reply.body.time_gran = 1;
            [[maybe_unused]] const ssize_t w = ::write(m_fd, &reply, sizeof reply);
            continue;
        }
        if (in.opcode == FUSE_FORGET || in.opcode == FUSE_BATCH_FORGET || in.opcode == FUSE_INTERRUPT)
            continue; // never answered
        bool answerNow = false;
        {
            std::lock_guard lock(m_state->mutex);
            // The kernel puts the id of the calling thread in the header. A call from the UI
            // thread is counted and answered at once, so the test can report it through
            // askedOnUiThread() without being stuck itself; other callers wait until release().
            if (pid_t(in.pid) == m_ui) {
                ++m_state->onUi;
                answerNow = true;
            } else if (m_state->released) {
                answerNow = true;
            } else {
                m_state->waiting << in.unique;
            }
        }
        if (answerNow)
            answer(in.unique, ENOENT);
    }
}

} // namespace HostileFolders
