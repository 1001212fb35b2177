// What the portfolio and package grids take in from a chosen or dropped
// folder: its photo files, never a FIFO, a socket or a folder named like a
// photo (a reader of those waits for ever or fails), and names that are not
// UTF-8 too.

#include "filetools/photo_files.h"
#include "hostile_folders.h"
#include "platform/native_file.h"

#include <QDir>
#include <QTest>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A socket's entry named `name` in `dir`, as a program listening there leaves it.
bool socketEntry(const QString &dir, const QByteArray &name)
{
    const QByteArray path = HostileFolders::native(dir, name);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return bound;
}

} // namespace

class TestPhotoFiles : public QObject
{
    Q_OBJECT
private slots:
    void onlyPhotoFilesAreTaken()
    {
        HostileFolders::TempDir dir;
        const QString shoot = dir.filePath("shoot");
        QVERIFY(QDir().mkpath(shoot + "/sub.jpg"));
        const QByteArray gbk = HostileFolders::kGbkStem + ".jpg";
        for (const QByteArray &name :
             {QByteArray("b.PNG"), QByteArray("a.jpg"), QByteArray(".hidden.jpg"), QByteArray("notes.txt"), gbk})
            QVERIFY(HostileFolders::write(shoot, name, "x"));
        QVERIFY(HostileFolders::fifo(shoot, "pipe.jpg"));
        QVERIFY(socketEntry(shoot, "sock.jpg"));
        QVERIFY(HostileFolders::fifo(dir.path(), "chosen.jpg"));
        QVERIFY(HostileFolders::write(dir.path(), "one.jpeg", "x"));

        const QStringList paths{shoot, dir.filePath("chosen.jpg"), dir.filePath("one.jpeg")};
        QFuture<QStringList> gathering = PhotoFiles::gatherAsync(paths);
        gathering.waitForFinished();
        const QStringList gathered = gathering.result();
        QCOMPARE(gathered, PhotoFiles::gather(paths));
        QStringList names;
        for (const QString &path : gathered)
            names << NativeFile::shownName(path);
        QCOMPARE(names, (QStringList{"a.jpg", "b.PNG", "测试.jpg", "one.jpeg"}));
        // The name that is not UTF-8 leads back to its own bytes.
        QCOMPARE(NativeFile::pathBytes(gathered.at(2)), HostileFolders::native(shoot, gbk));
    }
};

QTEST_GUILESS_MAIN(TestPhotoFiles)
#include "tst_photo_files.moc"
