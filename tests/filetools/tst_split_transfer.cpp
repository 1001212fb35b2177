// The names of split copies and the transfer into "已分片" against a folder
// that tries to make it lose or overwrite a photo.

#include "filetools/plain_folder.h"
#include "filetools/safe_file_ops.h"
#include "filetools/split_transfer.h"
#include "hostile_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

// Checks the names SplitRename gives to split copies, and that transferFile and writeNew neither
// lose nor overwrite a file when the folders hold traps. Folders are opened first and passed on as
// held objects with plain entry names, so a folder can be removed while a run still holds it.
// Slots build their own temporary folders, and clone answers, full disks and changes during a copy
// are set up by objects in an inner scope, which lift them before the results are checked. The
// macro lets a test column carry a list of records.
Q_DECLARE_METATYPE(QList<SplitRecord>)

namespace {

// Empties a file that is already there. False when the open fails or fewer bytes were taken than
// given, so callers wrap it in QVERIFY.
bool write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The marker keeps a file that cannot be opened apart from an empty one. Links are followed, so
// reading a link gives the bytes of the file behind it.
QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Compares device numbers, since a rename cannot cross from one file system to another. Also false
// where /dev/shm does not exist, and the tests that need it are then skipped.
bool otherDevice()
{
    struct stat a;
    struct stat b;
    return ::stat("/dev/shm", &a) == 0 && ::stat(QDir::tempPath().toLocal8Bit().constData(), &b) == 0 &&
           a.st_dev != b.st_dev;
}

using SafeFileOps::Result;

// A folder held open as a run holds it.
SafeFileOps::Folder folder(const QString &path)
{
    // QVERIFY returns without a value and so cannot stand in a function that returns one; a folder
    // that will not open ends the program through qFatal instead.
    SafeFileOps::Folder opened = openFolder(path).folder;
    if (!opened)
        qFatal("cannot open %s", qPrintable(path));
    return opened;
}

// Both opened folders are temporaries that live until the end of the full expression, so they stay
// open for the whole call.
Result transfer(const QString &srcDir, const QByteArray &name, const QString &targetDir, const QByteArray &target,
                TransferMode mode)
{
    return transferFile(*folder(srcDir), name, *folder(targetDir), target, mode);
}

// The file system's answer to a clone, for the length of a test.
struct CloneAnswer
{
    // An errno value stands in for the answer to the clone; 0 leaves the answer to the real file
    // system.
    explicit CloneAnswer(int error)
    {
        SafeFileOps::setCloneProbe([error] { return error; });
    }
    // The probe outlives the call that set it, so without this reset later copies would get the
    // same answer. Copying is disabled because a second object would clear the probe too early.
    ~CloneAnswer() { SafeFileOps::setCloneProbe({}); }
    Q_DISABLE_COPY_MOVE(CloneAnswer)
};

// The partial files searched for start with a dot, and without the Hidden flag the list would be
// empty whatever the folder holds.
QStringList leftovers(const QString &dir)
{
    return QDir(dir).entryList({".qyc-*"}, QDir::Files | QDir::Hidden);
}

} // namespace

class TestSplitTransfer : public QObject
{
    Q_OBJECT
private slots:
    // A record belongs to a file when their base names agree, whatever the extensions. The new
    // name is the base, then _【tags】, then _remark, then the file's own extension, and a part that
    // was left empty is omitted with its underscore.
    void targetName_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QList<SplitRecord>>("records");
        QTest::addColumn<QString>("expected");
        const auto one = [](const QString &name, const QString &tags, const QString &remark) {
            return QList<SplitRecord>{{name, tags, remark}};
        };
        QTest::newRow("the hint's example")
            << "123.arw" << one("123.jpg", "放大", "帮我P瘦一点") << "123_【放大】_帮我P瘦一点.arw";
        QTest::newRow("tags only") << "123.arw" << one("123.jpg", "放大", "") << "123_【放大】.arw";
        // Tags made of spaces count as none, so no brackets appear.
        QTest::newRow("blank tags, no remark") << "123.arw" << one("123.jpg", "   ", "") << "123.arw";
        // Here the tags are not blank before cleaning, so the brackets are written although
        // cleaning leaves nothing to put in them.
        QTest::newRow("tags cleaned to nothing") << "123.arw" << one("123.jpg", "!!!", "") << "123_【】.arw";
        QTest::newRow("remark cleaned") << "123.arw" << one("123.jpg", "", "帮我 P 瘦一点!") << "123_帮我P瘦一点.arw";
        QTest::newRow("commas stay") << "123.arw" << one("123.jpg", "放大,修瘦", "") << "123_【放大,修瘦】.arw";
        QTest::newRow("dots in the base") << "a.b.jpg" << one("a.b.jpg", "t", "") << "a.b_【t】.jpg";
        // The first digit is Arabic-Indic and the last full-width; both are dropped and just the
        // ASCII 3 stays.
        QTest::newRow("only ascii digits") << "1.arw" << one("1.jpg", "٣3５", "") << "1_【3】.arw";
        // Dots, slashes, the backslash and the NUL are dropped, so a client's tags or remark
        // cannot turn the name into a path: ../x/\y ends as xy.
        QTest::newRow("path characters go")
            << "1.arw" << one("1.jpg", "../x/\\y", QString(QChar(0)) + "z") << "1_【xy】_z.arw";
        QTest::newRow("no record pairs") << "9.arw" << one("1.jpg", "t", "r") << "9.arw";
        QTest::newRow("case of base names") << "A.arw" << one("a.jpg", "t", "") << "A.arw";
        // The first record for base 7 has neither tags nor remark and is passed over. The second
        // gives b, and the third is not used although it matches as well.
        QTest::newRow("first with a suffix wins")
            << "7.CR2" << QList<SplitRecord>{{"7.jpg", "", ""}, {"7.png", "b", ""}, {"7.jpg", "c", ""}}
            << "7_【b】.CR2";
        QTest::newRow("no dot") << "README" << one("README", "t", "") << "README_【t】";
    }
    void targetName()
    {
        QFETCH(QString, file);
        QFETCH(QList<SplitRecord>, records);
        QFETCH(QString, expected);
        QCOMPARE(SplitRename::targetName(file, records), expected);
    }

    // A name may take 255 bytes. The base takes 200, _【放大】 13, the underscore before the remark 1
    // and .NEF 4, which leaves 37: room for at most twelve of the hundred three-byte characters.
    void longNamesGiveWayInTheSuffix()
    {
        const QString base = QString(200, QLatin1Char('a'));
        const QString remark = QString(100, QChar(0x7626)); // 瘦, three bytes each
        const QString name = SplitRename::targetName(base + ".NEF", {{base + ".jpg", "放大", remark}});
        // The limit counts UTF-8 bytes, not characters: this name would pass a count of QChars
        // long before it fits on disk.
        QVERIFY(name.toUtf8().size() <= 255);
        QVERIFY(name.startsWith(base + "_【放大】_瘦"));
        QVERIFY(name.endsWith(".NEF"));
        // Nothing is left for a suffix: the name stays as it was.
        const QString longest = QString(251, QLatin1Char('b'));
        // 251 letters and .NEF are 255 bytes already, so the record's tag is left out rather than
        // the base shortened.
        QCOMPARE(SplitRename::targetName(longest + ".NEF", {{longest + ".jpg", "t", ""}}), longest + ".NEF");
    }

    // Each row sets up one trap in the source or target folder and says what
    // the copy and the move must do: transfer, or skip with everything kept.
    void hostileFolders_data()
    {
        QTest::addColumn<QString>("trap");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("status");
        // Both modes go through the same traps, with enums stored as ints because the columns are
        // declared as int.
        for (int mode : {int(TransferMode::Copy), int(TransferMode::Move)}) {
            const char *m = mode == int(TransferMode::Copy) ? "copy" : "move";
            QTest::addRow("%s: plain", m) << "plain" << mode << int(SafeFileOps::Status::Done);
            QTest::addRow("%s: existing target", m) << "existing" << mode << int(SafeFileOps::Status::Exists);
            // A "selects" folder of links to the originals: a copy takes the
            // file's bytes, a move takes the link (still leading to the file).
            QTest::addRow("%s: link to a file elsewhere", m) << "link" << mode << int(SafeFileOps::Status::Done);
            QTest::addRow("%s: relative link to a file", m)
                << "relative link" << mode << int(SafeFileOps::Status::Done);
            // The link itself exists, but there is no photo to take, so the status is the one for
            // a file that has gone, in a move as well.
            QTest::addRow("%s: link that leads nowhere", m)
                << "dangling link" << mode << int(SafeFileOps::Status::Missing);
            QTest::addRow("%s: link to a FIFO", m) << "link to fifo" << mode << int(SafeFileOps::Status::NotAFile);
            QTest::addRow("%s: folder named like a photo", m) << "folder" << mode << int(SafeFileOps::Status::NotAFile);
            // Its open() would wait for a writer for ever.
            QTest::addRow("%s: FIFO named like a photo", m) << "fifo" << mode << int(SafeFileOps::Status::NotAFile);
            QTest::addRow("%s: removed after matching", m) << "removed" << mode << int(SafeFileOps::Status::Missing);
            QTest::addRow("%s: target folder gone", m) << "no target" << mode << int(SafeFileOps::Status::Failed);
        }
    }
    void hostileFolders()
    {
        QFETCH(QString, trap);
        QFETCH(int, mode);
        QFETCH(int, status);
        QTemporaryDir src;
        QTemporaryDir des;
        QTemporaryDir outside;
        const QString target = QDir(des.path()).filePath(kSplitFolderName);
        QVERIFY(QDir().mkpath(target));
        const QByteArray name = "IMG_1.CR2";
        const QByteArray photo = "raw bytes of the only copy";
        const QString original = outside.filePath("original");
        // Builds the source entry for the row. Rows without a branch here (plain, existing, no
        // target) get an ordinary photo, and for "removed" nothing is created, as if the file went
        // away after matching.
        if (trap == "link" || trap == "relative link") {
            QVERIFY(write(original, "the original"));
            // The relative text is right from the source folder. The target lies one level deeper,
            // so the same text would lead elsewhere from there, and a move has to adapt it for the
            // link to keep leading to the original.
            const QString text = trap == "link" ? original : QDir(src.path()).relativeFilePath(original);
            QVERIFY(HostileFolders::link(text, src.path(), name));
        } else if (trap == "dangling link") {
            QVERIFY(HostileFolders::link(outside.filePath("gone"), src.path(), name));
        } else if (trap == "link to fifo") {
            QVERIFY(HostileFolders::fifo(outside.path(), "pipe"));
            QVERIFY(HostileFolders::link(outside.filePath("pipe"), src.path(), name));
        } else if (trap == "folder") {
            QVERIFY(QDir(src.path()).mkdir(name));
        } else if (trap == "fifo") {
            QVERIFY(HostileFolders::fifo(src.path(), name));
        } else if (trap != "removed") {
            QVERIFY(write(src.filePath(name), photo));
        }
        if (trap == "existing")
            QVERIFY(write(QDir(target).filePath(name), "earlier split"));
        // Taken before the transfer, so that a change to the files behind the links shows up in
        // the comparison below.
        const auto outsideBefore = HostileFolders::snapshot(outside.path());
        // Both folders are opened before the "no target" trap removes one, so the transfer meets a
        // folder that is still held but no longer has a place on disk.
        const SafeFileOps::Folder from = folder(src.path());
        const SafeFileOps::Folder to = folder(target);
        if (trap == "no target")
            QVERIFY(QDir(target).removeRecursively()); // while the run holds it

        const auto result = transferFile(*from, name, *to, name, TransferMode(mode));
        QCOMPARE(int(result.status), status);
        // Holds for each row: a failure carries a message to show, and a success carries none.
        QCOMPARE(result.ok(), result.message.isEmpty());
        const QString copied = QDir(target).filePath(name);
        if (trap == "plain") {
            QCOMPARE(read(copied), photo);
            // The source must still be there after a copy and be gone after a move.
            QCOMPARE(QFileInfo::exists(src.filePath(name)), mode == int(TransferMode::Copy));
        } else if (trap == "existing") {
            QCOMPARE(read(copied), QByteArray("earlier split"));
            QCOMPARE(read(src.filePath(name)), photo);
        } else if (trap.endsWith("link") || trap == "link to fifo") {
            // Reached by the rows link, relative link, dangling link and link to fifo.
            QCOMPARE(HostileFolders::snapshot(outside.path()), outsideBefore); // nothing written through a link
            if (trap == "link" || trap == "relative link") {
                QCOMPARE(read(original), QByteArray("the original")); // never written through
                if (mode == int(TransferMode::Copy)) {
                    // A copy holds the photo's bytes in a file of its own, so it stays good when
                    // the original is moved or deleted.
                    QVERIFY(!QFileInfo(copied).isSymLink());
                    QCOMPARE(read(copied), QByteArray("the original"));
                    QVERIFY(QFileInfo(src.filePath(name)).isSymLink());
                } else {
                    // The link itself moved, and still leads to the original.
                    QVERIFY(QFileInfo(copied).isSymLink());
                    // Canonical paths are compared because the link's text may differ after the
                    // move; what counts is the file it ends at.
                    QCOMPARE(QFileInfo(copied).canonicalFilePath(), QFileInfo(original).canonicalFilePath());
                    QVERIFY(!HostileFolders::exists(src.path(), name));
                }
            } else {
                // QFileInfo::exists() follows links and would say no for a dangling link that had
                // been moved here, so the entry itself is looked for.
                QVERIFY(!HostileFolders::exists(target, name));
                QVERIFY(HostileFolders::isLink(src.path(), name));
                // The message must not say that the entry is not an ordinary file, even where the
                // status is NotAFile: what the user sees there is a link.
                QVERIFY(!result.message.contains(QStringLiteral("不是普通文件"))); // no photo behind it
            }
        } else if (trap == "folder") {
            QVERIFY(!QFileInfo::exists(copied));
            QVERIFY(QFileInfo(src.filePath(name)).isDir());
        } else if (trap == "fifo") {
            QVERIFY(!QFileInfo::exists(copied));
            // The snapshot tells the FIFO by its kind. The read helper above would open it and
            // wait for a writer.
            QCOMPARE(HostileFolders::snapshot(src.path()).value(name), QByteArray("special file"));
        } else if (trap == "no target") {
            QCOMPARE(read(src.filePath(name)), photo);
        }
        // In the "no target" rows the folder is gone and there is nothing to list. Elsewhere no
        // partial file may remain, whether the transfer worked or not.
        if (QFileInfo::exists(target))
            QCOMPARE(leftovers(target), QStringList{});
    }

    void namesThatAreNoEntryAreRefused()
    {
        QTemporaryDir src;
        QTemporaryDir des;
        QVERIFY(write(src.filePath("a.CR2"), "a"));
        // Each name is tried as the target and then as the source, with the other side valid, so
        // the refusal can only come from the bad name. The last is 300 bytes long, over the 255 a
        // folder entry may have.
        for (const QByteArray &bad :
             {QByteArray("../a.CR2"), QByteArray(".."), QByteArray("x/y"), QByteArray(300, 'n')}) {
            QCOMPARE(int(transfer(src.path(), "a.CR2", des.path(), bad, TransferMode::Copy).status),
                     int(SafeFileOps::Status::Failed));
            QCOMPARE(int(transfer(src.path(), bad, des.path(), "a.CR2", TransferMode::Move).status),
                     int(SafeFileOps::Status::Failed));
        }
        QVERIFY(QFileInfo::exists(src.filePath("a.CR2")));
        // Hidden entries are listed too, so a partial file left behind by a refused transfer would
        // fail this.
        QCOMPARE(QDir(des.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{});
    }

    void copiesKeepTheModificationTime()
    {
        QTemporaryDir src;
        QTemporaryDir des;
        QVERIFY(write(src.filePath("a.NEF"), QByteArray(3 << 20, 'n')));
        // A fixed moment in the past, so that a copy stamped with the current time cannot pass by
        // chance.
        const QDateTime when = QDateTime::fromSecsSinceEpoch(1'600'000'000);
        QFile f(src.filePath("a.NEF"));
        // Setting the time needs an open file. ReadWrite keeps the contents, where WriteOnly alone
        // would empty the photo.
        QVERIFY(f.open(QIODevice::ReadWrite) && f.setFileTime(when, QFileDevice::FileModificationTime));
        f.close();
        QVERIFY(transfer(src.path(), "a.NEF", des.path(), "b.NEF", TransferMode::Copy).ok());
        QCOMPARE(QFileInfo(des.filePath("b.NEF")).lastModified(), when);
        QCOMPARE(QFileInfo(des.filePath("b.NEF")).size(), qint64(3 << 20));
    }

    // A file system without clones (ext4), or a pair of them, still gets
    // its copy, byte for byte; any other failure of the clone fails the copy
    // and leaves nothing behind in the target.
    void copyWhereTheCloneIsRefused_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("copied");
        QTest::newRow("as the file system answers") << 0 << true;
        // From here down to ENOTTY the errors mean that no clone can be had for these files, and
        // the bytes are copied in the ordinary way instead.
        QTest::newRow("no clones here") << int(EOPNOTSUPP) << true;
        QTest::newRow("two file systems") << int(EXDEV) << true;
        QTest::newRow("blocks that cannot be shared") << int(EINVAL) << true;
        QTest::newRow("a swap file") << int(ETXTBSY) << true;
        QTest::newRow("an immutable file") << int(EPERM) << true;
        QTest::newRow("no such request") << int(ENOTTY) << true;
        // A failing or full disk is no refusal of the clone: the transfer reports the error and
        // does not fall back to a plain copy.
        QTest::newRow("the disk fails") << int(EIO) << false;
        QTest::newRow("the disk is full") << int(ENOSPC) << false;
    }
    void copyWhereTheCloneIsRefused()
    {
        QFETCH(int, error);
        QFETCH(bool, copied);
        QTemporaryDir src;
        QTemporaryDir des;
        // The four bytes after 3 MiB make the size uneven, so a copy that loses its last short
        // piece is noticed.
        const QByteArray photo = QByteArray(3 << 20, 'c') + "tail";
        QVERIFY(write(src.filePath("c.ARW"), photo));
        const QDateTime when = QDateTime::fromSecsSinceEpoch(1'600'000'000);
        QFile f(src.filePath("c.ARW"));
        QVERIFY(f.open(QIODevice::ReadWrite) && f.setFileTime(when, QFileDevice::FileModificationTime));
        f.close();
        Result result;
        {
            // Lives for this one transfer; the block ends before the checks, while result is
            // declared outside so that it survives.
            const CloneAnswer answer(error);
            result = transfer(src.path(), "c.ARW", des.path(), "c_【选】.ARW", TransferMode::Copy);
        }
        QCOMPARE(read(src.filePath("c.ARW")), photo);
        if (copied) {
            QVERIFY2(result.ok(), qPrintable(result.message));
            QCOMPARE(read(des.filePath("c_【选】.ARW")), photo);
            // The time set on the source must carry over on the fallback path too, not just when
            // the file is cloned.
            QCOMPARE(QFileInfo(des.filePath("c_【选】.ARW")).lastModified(), when);
            QCOMPARE(leftovers(des.path()), QStringList{});
        } else {
            QCOMPARE(int(result.status), int(SafeFileOps::Status::Failed));
            // The system's own text for the error has to reach the user, so that a full disk can
            // be told from a failing one.
            QVERIFY(result.message.contains(QString::fromLocal8Bit(std::strerror(error))));
            QCOMPARE(QDir(des.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{});
        }
    }

    // No rename is possible here, so the move is a copy followed by removing the source. The order
    // matters: until the copy is complete, the source is the one full set of bytes.
    void moveAcrossDevicesRemovesTheSourceAfterTheCopy()
    {
        if (!otherDevice())
            QSKIP("needs /dev/shm on another device than the temp folder");
        QTemporaryDir src("/dev/shm/qyc-split-XXXXXX");
        QTemporaryDir des;
        const QByteArray photo(1 << 20, 'r');
        QVERIFY(write(src.filePath("m.CR3"), photo));
        // The same name on both sides with different bytes: the move must answer Exists, and the
        // checks below show that neither file was touched.
        QVERIFY(write(src.filePath("taken.CR3"), "source"));
        QVERIFY(write(des.filePath("taken.CR3"), "already there"));
        QVERIFY(transfer(src.path(), "m.CR3", des.path(), "m.CR3", TransferMode::Move).ok());
        QCOMPARE(read(des.filePath("m.CR3")), photo);
        QVERIFY(!QFileInfo::exists(src.filePath("m.CR3")));
        QCOMPARE(int(transfer(src.path(), "taken.CR3", des.path(), "taken.CR3", TransferMode::Move).status),
                 int(SafeFileOps::Status::Exists));
        QCOMPARE(read(src.filePath("taken.CR3")), QByteArray("source"));
        QCOMPARE(read(des.filePath("taken.CR3")), QByteArray("already there"));
        QCOMPARE(leftovers(des.path()), QStringList{});
        // A link goes across as a link to the same file; the file stays where it is.
        QTemporaryDir originals;
        QVERIFY(write(originals.filePath("o.CR3"), "the original"));
        QVERIFY(HostileFolders::link(originals.filePath("o.CR3"), src.path(), "l.CR3"));
        QVERIFY(transfer(src.path(), "l.CR3", des.path(), "l.CR3", TransferMode::Move).ok());
        QVERIFY(!HostileFolders::exists(src.path(), "l.CR3"));
        QVERIFY(HostileFolders::isLink(des.path(), "l.CR3"));
        // Reads through the moved link, which proves that it still leads to the original, whose
        // own bytes are checked next.
        QCOMPARE(read(des.filePath("l.CR3")), QByteArray("the original"));
        QCOMPARE(read(originals.filePath("o.CR3")), QByteArray("the original"));
    }

    // A move to another device that cannot finish keeps the source as it
    // was and leaves nothing under the target's name, which the next run
    // would skip as already there.
    void moveAcrossDevicesThatFails_data()
    {
        QTest::addColumn<QString>("trap");
        QTest::newRow("disk full") << "full";
        QTest::newRow("source grows while copied") << "grows";
        QTest::newRow("source shrinks while copied") << "shrinks";
        QTest::newRow("source cannot be removed") << "locked";
        // Another file took the source's name once its bytes were copied: that one is not the file copied.
        QTest::newRow("source replaced after the copy") << "replaced";
    }
    void moveAcrossDevicesThatFails()
    {
        QFETCH(QString, trap);
        if (!otherDevice())
            QSKIP("needs /dev/shm on another device than the temp folder");
        QTemporaryDir src("/dev/shm/qyc-split-XXXXXX");
        QTemporaryDir des;
        const QByteArray photo(3 << 20, 'r');
        const QString source = src.filePath("m.CR3");
        QVERIFY(write(source, photo));
        // What the source must hold after the failed move. The traps that alter the source alter
        // this as well, since the move has to leave it as it found it last.
        QByteArray expected = photo;
        Result result;
        {
            // Destroyed at the end of the block, before the checks, so the folder can be read and
            // cleaned up as usual by then. At most one of the three is set in a row.
            std::unique_ptr<HostileFolders::FullDisk> full;
            std::unique_ptr<HostileFolders::ChangeDuringCopy> change;
            std::unique_ptr<HostileFolders::ReadOnlyFolder> locked;
            // The limit of 1 MiB is below the photo's 3 MiB, so the disk fills up part-way through
            // the copy.
            if (trap == "full")
                full = std::make_unique<HostileFolders::FullDisk>(1 << 20);
            if (trap == "grows") {
                expected += "more";
                // Runs in the middle of the transfer. A failed QVERIFY here leaves just the
                // lambda; the transfer goes on and the test is marked failed.
                change = std::make_unique<HostileFolders::ChangeDuringCopy>(1 << 20, [source] {
                    QFile f(source);
                    QVERIFY(f.open(QIODevice::Append) && f.write("more") == 4);
                });
            }
            if (trap == "shrinks") {
                // Matches the resize to 100 bytes below: what was cut from the source is gone, but
                // the remainder must not be removed.
                expected.truncate(100);
                change = std::make_unique<HostileFolders::ChangeDuringCopy>(
                    1 << 20, [source] { QVERIFY(QFile::resize(source, 100)); });
            }
            if (trap == "replaced") {
                expected = "a newer photo";
                // Set to the photo's full size, so the copy itself is complete and the change hits
                // the time before the source is removed.
                change = std::make_unique<HostileFolders::ChangeDuringCopy>(photo.size(), [&src, source] {
                    QVERIFY(write(src.filePath("newer"), "a newer photo"));
                    // The rename swaps another file in under the source's name. Removing by name
                    // alone would now delete a photo that was not copied.
                    QVERIFY(::rename(QFile::encodeName(src.filePath("newer")).constData(),
                                     QFile::encodeName(source).constData()) == 0);
                });
            }
            if (trap == "locked") {
                locked = std::make_unique<HostileFolders::ReadOnlyFolder>(src.path());
                // Where the read-only folder does not stop a removal, the move would simply
                // succeed, so the row is skipped.
                if (!locked->ok())
                    QSKIP("this file system lets everyone remove from a read-only folder");
            }
            result = transfer(src.path(), "m.CR3", des.path(), "m.CR3", TransferMode::Move);
        }
        QCOMPARE(int(result.status), int(SafeFileOps::Status::Failed));
        QVERIFY(!result.message.isEmpty());
        QCOMPARE(read(source), expected);
        // Neither a partial file nor a finished copy may stay, not even in the rows where the
        // bytes had been copied in full before the move failed.
        QCOMPARE(QDir(des.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{});
    }

    // A taken name gets a number before its extension, counting from 2: x.jpg is there, so the
    // first output becomes x (2).jpg and the next x (3).jpg. The name really used comes back
    // through the last argument, and the caller needs it to find its output.
    void writeNewNumbersTakenNames()
    {
        QTemporaryDir dir;
        QVERIFY(write(dir.filePath("x.jpg"), "old"));
        QByteArray name;
        QVERIFY(SafeFileOps::writeNew(*folder(dir.path()), "x.jpg", "one", &name).ok());
        QCOMPARE(name, QByteArray("x (2).jpg"));
        QVERIFY(SafeFileOps::writeNew(*folder(dir.path()), "x.jpg", "two", &name).ok());
        QCOMPARE(name, QByteArray("x (3).jpg"));
        QVERIFY(SafeFileOps::writeNew(*folder(dir.path()), "y.png", "new", &name).ok());
        QCOMPARE(name, QByteArray("y.png"));
        QCOMPARE(read(dir.filePath("x.jpg")), QByteArray("old"));
        QCOMPARE(read(dir.filePath("x (3).jpg")), QByteArray("two"));
        QCOMPARE(leftovers(dir.path()), QStringList{});
        QVERIFY(QDir(dir.path()).mkdir("gone"));
        // Opened before the folder is removed: writing into a held folder that is gone must fail,
        // not bring the folder back.
        const SafeFileOps::Folder gone = folder(dir.filePath("gone"));
        QVERIFY(QDir(dir.path()).rmdir("gone"));
        QCOMPARE(int(SafeFileOps::writeNew(*gone, "z.jpg", "z", &name).status), int(SafeFileOps::Status::Failed));
    }

    // Replacing an earlier output replaces a regular file's folder entry
    // only: a link there is kept (what it leads to untouched) and a folder
    // too, and the output gets a number.
    void writeNewReplacesOnlyAFile()
    {
        QTemporaryDir dir;
        QTemporaryDir outside;
        QVERIFY(write(dir.filePath("a.jpg"), "earlier"));
        QVERIFY(write(outside.filePath("secret"), "outside"));
        QVERIFY(QFile::link(outside.filePath("secret"), dir.filePath("b.jpg")));
        QVERIFY(QDir(dir.path()).mkdir("c.jpg"));
        // Returns the name the output really got, so that one comparison shows both success and
        // whether the entry was replaced or the output numbered.
        const auto replace = [&](const QByteArray &preferred) {
            QByteArray name;
            const auto result =
                SafeFileOps::writeNew(*folder(dir.path()), preferred, "new", &name, SafeFileOps::IfTaken::ReplaceFile);
            return result.ok() ? name : QByteArray("<failed>");
        };
        QCOMPARE(replace("a.jpg"), QByteArray("a.jpg"));
        // The link stays in place and the output goes next to it under a number. Writing through
        // the link would have changed the file outside.
        QCOMPARE(replace("b.jpg"), QByteArray("b (2).jpg"));
        QCOMPARE(replace("c.jpg"), QByteArray("c (2).jpg"));
        // Permission to replace changes nothing for a free name, which is used as it is.
        QCOMPARE(replace("d.jpg"), QByteArray("d.jpg"));
        QCOMPARE(read(dir.filePath("a.jpg")), QByteArray("new"));
        QVERIFY(QFileInfo(dir.filePath("b.jpg")).isSymLink());
        QCOMPARE(read(outside.filePath("secret")), QByteArray("outside"));
        QCOMPARE(leftovers(dir.path()), QStringList{});
    }
};

// Runs the slots under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestSplitTransfer)
#include "tst_split_transfer.moc"
