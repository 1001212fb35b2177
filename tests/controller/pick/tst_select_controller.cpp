// Picking from a folder: which files of the folder are imported and in what
// order, the star ratings read from them, files that cannot be read, picks,
// and leaving while the import runs.

#include "controller/controller_registry.h"
#include "controller/tools/pick/local_import.h"
#include "controller/tools/pick/select_controller.h"
#include "fake_service.h"
#include "hostile_folders.h"
#include "image_fixtures.h"
#include "platform/native_file.h"
#include "recording_shell.h"
#include "sample_json.h"
#include "test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A small real JPEG without any rating; different seeds let the tests write different pictures.
QByteArray photo(int seed = 1)
{
    return ImageFixtures::jpeg(ImageFixtures::photoLike(QSize(64, 48), seed));
}

// Dropping the folder makes the result independent of the temporary path, while the order is kept
// because the tests compare it.
QStringList names(const QStringList &paths)
{
    QStringList out;
    for (const QString &p : paths)
        out << QFileInfo(p).fileName();
    return out;
}

} // namespace

// Runs the folder import on real files in temporary folders. Some tests call the LocalImport
// functions directly for listing and ratings; the others go through the controller, by
// chooseFolder when the listing matters or by loadPhotos when the test supplies the list. The
// import goes on after launch returns, so a test has to wait for its result or for loading to end
// before it looks at the photos.
class TestSelectController : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        TestEnv env;
        FakeService service;
        RecordingShell shell;
        QObject view;
        HostileFolders::TempDir dir; // names that are not UTF-8 go too
        SelectController *c = nullptr;

        Fixture()
        {
            if (!service.start())
                return;
            env.useService(service);
            env.writeVersionKeys();
            // Set before the controller is made, as the constructor here waits for this setting
            // without asking for it itself.
            service.on("GET", "/project/global/setting", FakeService::ok(SampleJson::projectSetting()));
            c = ControllerRegistry::instance().put(std::make_unique<SelectController>());
            c->setContext(&view);
            // The preset's request ends before the service goes.
            spinUntil([this] { return c->projectSetting().has_value(); });
        }
        // The body runs before any member is destroyed, so the controller leaves the registry
        // while the folder, the view and the service still exist.
        ~Fixture() { ControllerRegistry::instance().clear(); }
        // The bytes need not be an image, which lets a test place a text file or a bare GIF header
        // beside the photos.
        QString write(const QString &name, const QByteArray &bytes) const
        {
            const QString path = dir.filePath(name);
            ImageFixtures::writeFile(path, bytes);
            return path;
        }
        // Only for folders with at least one photo: folderPath stays empty otherwise and the
        // condition could not be met. Both halves matter, because a controller that has not begun
        // an import is not loading either.
        void importAll()
        {
            launch(c->chooseFolder(&view, dir.path()));
            spinUntil([this] { return c->folderPath() && !c->isLoading(); });
        }
    };

private slots:
    void listing_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("imported");
        // The suffix is matched whatever its case and only the last one counts, so a.JPG is in and
        // f.jpeg.txt is out. The hidden file, the GIF and the file in the subfolder are left out
        // too.
        QTest::newRow("photo files only, one level")
            << QStringList{"a.JPG", "b.png", ".c.jpg", "d.gif", "sub/e.jpg", "f.jpeg.txt"}
            << QStringList{"a.JPG", "b.png"};
        // Names are compared character by character: 1 (0x31), 9 (0x39), B (0x42), _ (0x5F), a
        // (0x61), then the Chinese name. So 10.jpg comes before 9.jpg, and capitals before small
        // letters.
        QTest::newRow("code-point order") << QStringList{"a.jpg", "B.jpg", "_c.jpg", "10.jpg", "9.jpg", "照片.jpg"}
                                          << QStringList{"10.jpg", "9.jpg", "B.jpg", "_c.jpg", "a.jpg", "照片.jpg"};
    }
    void listing()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, imported);
        QTemporaryDir dir;
        for (const QString &f : files) {
            // Creates the parent folder that sub/e.jpg needs; for the other names it already
            // exists and nothing changes.
            QDir().mkpath(QFileInfo(dir.filePath(f)).path());
            // The files all get JPEG bytes, even the .txt and .gif ones, so what is listed can
            // only depend on the name.
            QVERIFY(ImageFixtures::writeFile(dir.filePath(f), photo()));
        }
        QDir(dir.path()).mkdir(QStringLiteral("folder.jpg")); // a folder named like a photo
        QCOMPARE(names(LocalImport::listFolder(dir.path())), imported);
    }

    void ratingText_data()
    {
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<std::optional<qint64>>("rating");
        QTest::newRow("five") << std::optional<QString>("5") << std::optional<qint64>(5);
        // A missing rating and an unusable one are kept apart: no text gives 0, while text that is
        // not a whole number gives no value at all.
        QTest::newRow("none counts as 0") << std::optional<QString>() << std::optional<qint64>(0);
        QTest::newRow("not an integer") << std::optional<QString>("4.5") << std::optional<qint64>();
        QTest::newRow("words") << std::optional<QString>("five") << std::optional<qint64>();
    }
    void ratingText()
    {
        QFETCH(std::optional<QString>, text);
        QFETCH(std::optional<qint64>, rating);
        QCOMPARE(LocalImport::parseRating(text), rating);
    }

    // The rating is read from the file's head (EXIF, else the XMP packet).
    void ratingsFromFiles()
    {
        QTemporaryDir dir;
        const QString exif = dir.filePath("exif.jpg");
        // EXIF stores the rating as a tag of its own, so this file covers the first source.
        ImageFixtures::writeFile(exif, ImageFixtures::withExif(photo(), {{"Exif.Image.Rating", "5"}}));
        const QString xmp = dir.filePath("xmp.jpg");
        // This photo is given no EXIF rating, so the 4 can only be found in the packet, where it
        // is an attribute of the rdf:Description element.
        ImageFixtures::writeFile(
            xmp, ImageFixtures::withXmpPacket(
                     photo(), QStringLiteral("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                                             "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                                             "<rdf:Description xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" "
                                             "xmp:Rating=\"4\"/></rdf:RDF></x:xmpmeta>")));
        const QString plain = dir.filePath("plain.png");
        ImageFixtures::writeFile(plain, ImageFixtures::png(ImageFixtures::photoLike(QSize(16, 16))));
        QCOMPARE(LocalImport::readRating(exif).rating, std::optional<qint64>(5));
        QCOMPARE(LocalImport::readRating(xmp).rating, std::optional<qint64>(4));
        // A file that can be read but has no rating gives 0. The missing file on the next line is
        // told apart by its readable flag, so a failed read does not pass for an unrated photo.
        QCOMPARE(LocalImport::readRating(plain).rating, std::optional<qint64>(0));
        QVERIFY(!LocalImport::readRating(dir.filePath("gone.jpg")).readable);
    }

    void importKeepsOrderAndRatings()
    {
        Fixture f;
        QVERIFY(f.c);
        // b.jpg is written before a.jpg so that the order of creation cannot produce the expected
        // order by chance.
        f.write("b.jpg", ImageFixtures::withExif(photo(2), {{"Exif.Image.Rating", "5"}}));
        f.write("a.jpg", photo(1));
        f.write("c.gif", "GIF89a");
        f.importAll();
        // The total counts the photos alone: three files were written, but the GIF is not one of
        // them.
        QCOMPARE(f.c->total(), 2);
        QCOMPARE(f.c->photoList().size(), 2);
        QCOMPARE(f.c->photoList().at(0).fileName(), QStringLiteral("a.jpg"));
        QCOMPARE(f.c->photoList().at(0).rating, std::optional<qint64>(0));
        QCOMPARE(f.c->photoList().at(1).rating, std::optional<qint64>(5));
        QCOMPARE(*f.c->folderPath(), f.dir.path());
        QVERIFY(f.shell.notices.isEmpty());
    }

    void folderWithoutPhotos()
    {
        Fixture f;
        QVERIFY(f.c);
        f.write("notes.txt", "x");
        auto done = launch(f.c->chooseFolder(&f.view, f.dir.path()));
        QVERIFY(spinUntil([&] { return done->has_value(); }));
        QVERIFY(!**done);
        // Nothing stands before the bar, so this notice has text but no title.
        QCOMPARE(f.shell.texts(), QStringList{"|未找到相应的图片文件"});
        // A folder without photos is not taken over as the chosen one, and the call itself gives
        // false.
        QVERIFY(!f.c->folderPath());
    }

    // A folder from a Windows zip (a GBK name) gives all its photos, each
    // shown by its readable name with its rating; a FIFO named like a photo
    // is no photo.
    void namesThatAreNotUtf8()
    {
        Fixture f;
        QVERIFY(f.c);
        f.write("b.jpg", photo(2));
        // The name is handed over as raw bytes, because GBK bytes are in general not valid UTF-8
        // and a normal string path might not reproduce them.
        QVERIFY(HostileFolders::write(f.dir.path(), HostileFolders::kGbkStem + ".jpg",
                                      ImageFixtures::withExif(photo(1), {{"Exif.Image.Rating", "3"}})));
        // Opening a FIFO for reading normally blocks until something writes to it. An import that
        // treated this one as a file could hang instead of finishing.
        QVERIFY(HostileFolders::fifo(f.dir.path(), "pipe.jpg"));
        f.importAll();
        QCOMPARE(f.c->total(), 2);
        QCOMPARE(f.c->photoList().size(), 2);
        // The readable name is for display only; the path must still lead to the original bytes,
        // or the file could not be opened again. It comes second because b.jpg sorts before it.
        QCOMPARE(f.c->photoList().at(1).fileName(), QStringLiteral("测试.jpg"));
        QCOMPARE(f.c->photoList().at(1).rating, std::optional<qint64>(3));
        // Its path leads to its bytes, for its picture.
        QCOMPARE(NativeFile::pathBytes(f.c->photoList().at(1).path),
                 QFile::encodeName(f.dir.path()) + '/' + HostileFolders::kGbkStem + ".jpg");
    }

    // A file gone between the listing and its turn, or become a FIFO, is left
    // out; the import ends.
    void unreadableFileIsSkipped()
    {
        Fixture f;
        QVERIFY(f.c);
        const QString a = f.write("a.jpg", photo());
        // Only the path is made and no file is written, which stands for a photo deleted after the
        // listing.
        const QString b = f.dir.filePath("b.jpg");
        const QString c = f.write("c.jpg", photo());
        QVERIFY(HostileFolders::fifo(f.dir.path(), "d.jpg"));
        // The list is passed in by hand, since a fresh listing of the folder would not contain
        // b.jpg.
        auto done = launch(f.c->loadPhotos(f.dir.path(), {a, b, c, f.dir.filePath("d.jpg")}));
        QVERIFY(spinUntil([&] { return done->has_value(); }));
        QVERIFY(!f.c->isLoading());
        // Four paths went in and two were readable. The total comes down to 2 as well, so it
        // agrees with the list when the import ends.
        QCOMPARE(f.c->total(), 2);
        QCOMPARE(f.c->photoList().size(), 2);
    }

    void picks()
    {
        Fixture f;
        QVERIFY(f.c);
        for (const char *n : {"a.jpg", "b.jpg", "c.jpg"})
            f.write(n, photo());
        f.importAll();
        QCOMPARE(f.c->photoList().size(), 3);
        QVERIFY(f.c->check(&f.view, f.c->photoList().at(2)));
        QVERIFY(f.c->check(&f.view, f.c->photoList().at(0)));
        QVERIFY(f.c->check(&f.view, f.c->photoList().at(1)));
        // The second check of the same photo takes the pick back and still returns true, because
        // true means the tap was carried out and not that the photo is now picked.
        QVERIFY(f.c->check(&f.view, f.c->photoList().at(1)));
        QCOMPARE(f.c->getSelectedCount(), 2);
        // c.jpg was picked before a.jpg, but the selection comes back in the order of the folder.
        QCOMPARE(names([&] {
                     QStringList paths;
                     for (const LocalPhoto &p : f.c->selectedPhotoList())
                         paths << p.path;
                     return paths;
                 }()),
                 (QStringList{"a.jpg", "c.jpg"}));
        QCOMPARE(f.shell.titles(), (QStringList{"已选择", "已选择", "已选择", "已取消"}));
        LocalPhoto stranger;
        stranger.path = f.dir.filePath("zzz.jpg");
        // A photo whose path is not in the imported list cannot be picked, and the call gives
        // false.
        QVERIFY(!f.c->check(&f.view, stranger));
    }

    void leavingStopsTheImport()
    {
        Fixture f;
        QVERIFY(f.c);
        QStringList files;
        for (int i = 0; i < 40; ++i)
            files << f.write(QStringLiteral("%1.jpg").arg(i, 3, 10, QLatin1Char('0')), photo(i));
        auto done = launch(f.c->loadPhotos(f.dir.path(), files));
        // Waiting for the first photo makes sure the import is under way, with most of the 40
        // files meant to be still ahead, when the controller is removed.
        QVERIFY(spinUntil([&] { return !f.c->photoList().isEmpty(); }));
        // A QPointer turns null once its object is deleted, so the end of the test can tell
        // whether the controller still exists.
        const QPointer<SelectController> c = f.c;
        ControllerRegistry::instance().remove<SelectController>();
        // Removal must mark the controller as cancelled at once, and the object has to outlive the
        // remove call for this to be read.
        QVERIFY(c->isCancelled());
        // The import has to finish for its caller even though its controller was closed; the
        // result only needs to arrive, so its value is not compared.
        QVERIFY(spinUntil([&] { return done->has_value(); }));
        if (c)
            QVERIFY(c->photoList().size() < 40);
    }
};

QTEST_MAIN(TestSelectController)
#include "tst_select_controller.moc"
