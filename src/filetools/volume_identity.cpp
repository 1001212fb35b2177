#include "filetools/volume_identity.h"

#include <QFile>

#include <climits>
#include <cstring>
#include <linux/magic.h>
#include <linux/msdos_fs.h>
#include <linux/types.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace VolumeIdentity {

namespace {

// The file system's UUID as the kernel tells it (Linux 6.5); Debian 12's
// headers predate it.
struct FsUuid
{
    __u8 len;
    __u8 uuid[16];
};
constexpr unsigned long kGetFsUuid = _IOR(0x15, 0, FsUuid);
constexpr long kFuseMagic = 0x65735546;

QByteArray fatSerial(int fd)
{
    __u32 volume = 0;
    if (::ioctl(fd, FAT_IOCTL_GET_VOLUME_ID, &volume) != 0)
        return {};
    return "fat:" + QByteArray::number(volume, 16);
}

QByteArray kernelUuid(int fd)
{
    FsUuid id{};
    if (::ioctl(fd, kGetFsUuid, &id) != 0 || id.len == 0 || id.len > sizeof id.uuid)
        return {};
    const QByteArray bytes(reinterpret_cast<const char *>(id.uuid), id.len);
    // An overlay answers with zeros: that names no volume.
    if (bytes.count('\0') == bytes.size())
        return {};
    return "uuid:" + bytes.toHex();
}

// What udev read from the block device when it appeared (blkid's
// ID_FS_UUID): an exFAT card's serial, an ext4 image's UUID.
QByteArray udevUuid(dev_t device)
{
    if (::major(device) == 0)
        return {}; // no block device: tmpfs, FUSE without one, a network folder
    QFile record(QStringLiteral("/run/udev/data/b%1:%2").arg(::major(device)).arg(::minor(device)));
    if (!record.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = record.read(64 * 1024);
    for (const QByteArray &line : text.split('\n')) {
        if (line.startsWith("E:ID_FS_UUID=") && line.size() > 13)
            return "uuid:" + line.mid(13).toLower();
    }
    return {};
}

// The mount table escapes a blank, a tab, a line break and a backslash as
// three octal digits.
QByteArray unescaped(const QByteArray &field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field.at(i) == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int value = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok && value > 0 && value < 256) {
                out += char(value);
                i += 3;
                continue;
            }
        }
        out += field.at(i);
    }
    return out;
}

QByteArray joined(const QByteArray &root, const QByteArray &rest)
{
    if (rest.isEmpty())
        return root;
    return root.endsWith('/') ? root + rest.mid(1) : root + rest;
}

} // namespace

QByteArray volumeOf(int fd)
{
    struct statfs fs;
    if (::fstatfs(fd, &fs) != 0)
        return {};
    // Asked of FAT alone: another file system may take the number for its own.
    if (fs.f_type == MSDOS_SUPER_MAGIC) {
        if (QByteArray serial = fatSerial(fd); !serial.isEmpty())
            return serial;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return {};
    // A FUSE server is handed ioctls the kernel does not know (an older
    // kernel does not know this one): none is sent there.
    if (fs.f_type != kFuseMagic) {
        if (QByteArray uuid = kernelUuid(fd); !uuid.isEmpty())
            return uuid;
    }
    return udevUuid(st.st_dev);
}

QByteArray pathWithin(int fd, quint64 mountId)
{
    char buffer[PATH_MAX];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t n = ::readlink(link.constData(), buffer, sizeof buffer);
    if (n <= 0 || size_t(n) >= sizeof buffer || buffer[0] != '/')
        return {};
    const QByteArray path(buffer, n);
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return {};
    // Read whole: the kernel gives the table a page at a time.
    const QByteArray text = table.readAll();
    const QByteArray id = QByteArray::number(mountId);
    for (const QByteArray &line : text.split('\n')) {
        // "id parent major:minor root mount-point options ..."
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 5 || fields.at(0) != id)
            continue;
        const QByteArray root = unescaped(fields.at(3));
        const QByteArray point = unescaped(fields.at(4));
        if (path == point)
            return root;
        const QByteArray prefix = point.endsWith('/') ? point : point + '/';
        if (!path.startsWith(prefix))
            return {};
        return joined(root, path.mid(prefix.size() - 1));
    }
    return {};
}

} // namespace VolumeIdentity
