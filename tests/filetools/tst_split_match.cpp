// Base names and the split's matching of a name list against one shoot folder.

#include "filetools/file_names.h"
#include "filetools/folder_listing.h"
#include "filetools/split_match.h"
#include "hostile_folders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Checks how file names are cut into base, stem and extension, how a folder is listed, and which
// listed files a list of names picks out. Qt Test runs initTestCase before the other slots; it
// fills the shared shoot folder through touch, and match then passes that folder's readable files
// to matchNames. The later slots only read the folder, so their order does not matter, and the
// test of non-UTF-8 names uses a folder of its own. A failed QVERIFY in touch leaves touch alone:
// the test is marked failed but its caller runs on.
void touch(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}

} // namespace

class TestSplitMatch : public QObject
{
    Q_OBJECT

    QTemporaryDir outside;
    // Expected lists in match_data depend on the exact contents of this folder, so a file added
    // here can change the outcome of several rows.
    QTemporaryDir shoot;

private slots:
    void initTestCase()
    {
        // Several names differ in case alone, such as IMG_0001.CR2 and img_0001.CR2, or Z.ARW and
        // z.arw. The temp folder must be on a case-sensitive file system, or such pairs would
        // collapse into one file.
        for (const char *name :
             {"IMG_0001.CR2", "IMG_0001.NEF", "IMG_0001.jpg", "IMG_0001.xmp", "img_0001.CR2", "DSC_1.JPG", "DSC_1.png",
              "DSC_1.NEF", "x.CR2", "IMG_10.cr3", "IMG_2.CR3", "a.CR2", "a.DNG", "k.Nef", "Z.ARW", "z.arw", "README"})
            touch(shoot.filePath(QString::fromUtf8(name)));
        // A folder named like a photo, and a link to a file elsewhere.
        QVERIFY(QDir(shoot.path()).mkdir("IMG_3.CR2"));
        touch(outside.filePath("secret.CR2"));
        QVERIFY(QFile::link(outside.filePath("secret.CR2"), shoot.filePath("IMG_4.CR2")));
    }

    // The three answers differ once an extension repeats: stem cuts the last one off, while
    // splitBase drops the dot and extension wherever they occur in the name.
    void baseNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("splitBase");
        QTest::addColumn<QString>("stem");
        QTest::newRow("plain") << "IMG_0001.JPG"
                               << "JPG"
                               << "IMG_0001"
                               << "IMG_0001";
        QTest::newRow("dots inside") << "a.b.cr2"
                                     << "cr2"
                                     << "a.b"
                                     << "a.b";
        QTest::newRow("repeated extension") << "x.jpg.jpg"
                                            << "jpg"
                                            << "x"
                                            << "x.jpg";
        // Both .png parts go from the split base, the inner one too, which leaves a.b; the stem
        // loses just the last and stays a.png.b.
        QTest::newRow("extension inside") << "a.png.b.png"
                                          << "png"
                                          << "a.b"
                                          << "a.png.b";
        QTest::newRow("case kept") << "A.1.Jpg"
                                   << "Jpg"
                                   << "A.1"
                                   << "A.1";
        // Without a dot the extension is the whole name, and neither base form is emptied by it.
        QTest::newRow("no dot") << "README"
                                << "README"
                                << "README"
                                << "README";
        QTest::newRow("trailing dot") << "x."
                                      << ""
                                      << "x"
                                      << "x";
    }
    void baseNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, extension);
        QFETCH(QString, splitBase);
        QFETCH(QString, stem);
        QCOMPARE(FileNames::extension(name), extension);
        QCOMPARE(FileNames::splitBaseName(name), splitBase);
        QCOMPARE(FileNames::stemOf(name), stem);
    }

    // The type is an int that match casts to FileNames::TargetType. In these rows 2 picks raw
    // files such as CR2, NEF and DNG, and 1 picks JPG and PNG.
    void match_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("matched");
        QTest::addColumn<QStringList>("unmatched");
        // The extension in the list plays no part, just the base name. IMG_0001.jpg and
        // IMG_0001.xmp share that base but are not raw files, so they stay out.
        QTest::newRow("raw of a jpg name")
            << QStringList{"IMG_0001.jpg"} << 2 << QStringList{"IMG_0001.CR2", "IMG_0001.NEF"} << QStringList{};
        QTest::newRow("jpg set takes png")
            << QStringList{"DSC_1.NEF"} << 1 << QStringList{"DSC_1.JPG", "DSC_1.png"} << QStringList{};
        QTest::newRow("case of base names")
            << QStringList{"img_0001.jpg"} << 2 << QStringList{"img_0001.CR2"} << QStringList{};
        // Extensions match in any case, base names do not: Z.jpg takes Z.ARW and leaves z.arw. The
        // result is sorted, not in list order, with Z (0x5A) before k (0x6B).
        QTest::newRow("case of extensions")
            << QStringList{"k.jpg", "Z.jpg"} << 2 << QStringList{"Z.ARW", "k.Nef"} << QStringList{};
        QTest::newRow("x.jpg.jpg") << QStringList{"x.jpg.jpg"} << 2 << QStringList{"x.CR2"} << QStringList{};
        // A name listed twice brings its files in once, but a name without a match is reported as
        // often as it was listed.
        QTest::newRow("duplicates") << QStringList{"a.jpg", "b.jpg", "a.jpg", "b.jpg"} << 2
                                    << QStringList{"a.CR2", "a.DNG"} << QStringList{"b.jpg", "b.jpg"};
        // Comparison goes character by character: after IMG_ the 1 of 10 sorts before 2, so IMG_10
        // comes first although 10 is the larger number.
        QTest::newRow("utf-16 order") << QStringList{"IMG_2.jpg", "IMG_10.jpg"} << 2
                                      << QStringList{"IMG_10.cr3", "IMG_2.CR3"} << QStringList{};
        // A "selects" folder of links to the originals is matched; a folder never.
        QTest::newRow("a link to a file, no folder")
            << QStringList{"IMG_3.jpg", "IMG_4.jpg"} << 2 << QStringList{"IMG_4.CR2"} << QStringList{"IMG_3.jpg"};
        QTest::newRow("hostile names") << QStringList{"../x.jpg", "/etc/passwd", "..", "."} << 2 << QStringList{}
                                       << QStringList{"../x.jpg", "/etc/passwd", "..", "."};
        // The folder does hold a README, but it is no raw file, so an equal name is not enough.
        QTest::newRow("name without dot") << QStringList{"README"} << 2 << QStringList{} << QStringList{"README"};
    }
    void match()
    {
        QFETCH(QStringList, names);
        QFETCH(int, type);
        QFETCH(QStringList, matched);
        QFETCH(QStringList, unmatched);
        const FolderListing listing = listFolder(shoot.path());
        QVERIFY(listing.ok);
        const SplitMatch m = matchNames(names, listing.readableFiles(), FileNames::TargetType(type));
        QCOMPARE(m.matched, matched);
        QCOMPARE(m.unmatched, unmatched);
    }

    void listingKindsAndFailure()
    {
        const FolderListing listing = listFolder(shoot.path());
        QVERIFY(listing.ok);
        QVERIFY(!listing.readableFiles().contains("IMG_3.CR2"));
        QVERIFY(listing.readableFiles().contains("IMG_4.CR2"));
        // Photos follow links (what the delete and compress tools show).
        QVERIFY(listing.filesWhere([](const QString &n) { return n == QLatin1String("IMG_4.CR2"); }).size() == 1);

        // A folder that cannot be listed is told by ok and an error text, so it is not mistaken
        // for an empty one.
        const FolderListing missing = listFolder(shoot.filePath("nope"));
        QVERIFY(!missing.ok);
        QVERIFY(!missing.error.isEmpty());
        QVERIFY(!listFolder(shoot.filePath("x.CR2")).ok); // a file is no folder
    }

    // Names that are not UTF-8 keep their bytes and read as GB18030; one that
    // would read like another entry is told apart, so a shown path never
    // leads to a file other than its own.
    void namesThatAreNotUtf8()
    {
        HostileFolders::TempDir dir;
        const QByteArray gbk = HostileFolders::kGbkStem;
        // The GBK and the UTF-8 spelling of 测试.CR2 are different bytes that read alike, so one of
        // the two has to be shown under another name.
        for (const QByteArray &name : {gbk + ".jpg", gbk + ".CR2", QByteArray("测试.CR2"), QByteArray("\xFF\xFE.jpg")})
            QVERIFY(HostileFolders::write(dir.path(), name, "x"));
        QHash<QByteArray, QString> shown;
        for (const FolderEntry &e : listFolder(dir.path()).entries)
            shown.insert(e.native, e.name);
        QCOMPARE(shown.value(gbk + ".jpg"), QString("测试.jpg"));
        QCOMPARE(shown.value("测试.CR2"), QString("测试.CR2"));
        // The entry whose bytes really are UTF-8 keeps the plain name, and the converted one gets
        // the number. The GBK .jpg has no twin and needs none.
        QCOMPARE(shown.value(gbk + ".CR2"), QString("测试 (2).CR2"));
        // These bytes are not valid GB18030 either, so each shows as one replacement character;
        // the real name lives on in native.
        QCOMPARE(shown.value("\xFF\xFE.jpg"), QString("\uFFFD\uFFFD.jpg"));
        const QList<LocalFile> photos = listPhotoFiles(dir.path());
        QCOMPARE(photos.size(), 2);
        for (const LocalFile &p : photos) {
            QVERIFY(p.native.startsWith(QFile::encodeName(dir.path()) + '/'));
            // Takes the bytes after the last slash of native, looks up how that entry is shown,
            // and expects path to be the folder plus that name. Both fields thus describe the same
            // file.
            QCOMPARE(p.path, dir.filePath(shown.value(p.native.mid(p.native.lastIndexOf('/') + 1))));
        }
    }
};

QTEST_GUILESS_MAIN(TestSplitMatch)
#include "tst_split_match.moc"
