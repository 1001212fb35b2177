#include "allocation_peak.h"
#include "fake_service.h"
#include "global_pool_held.h"
#include "hostile_pictures.h"
#include "image_fixtures.h"
#include "imaging/data_url.h"
#include "imaging/image_loader.h"
#include "test_env.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {
QByteArray jpeg(int w, int h)
{
    return ImageFixtures::jpeg(ImageFixtures::filled(QSize(w, h), QImage::Format_RGB32, Qt::darkCyan), 80);
}
} // namespace

class TestImageLoader : public QObject
{
    Q_OBJECT
    QTemporaryDir cache; // the disk cache of this run only

private slots:
    void initTestCase() { qputenv("XDG_CACHE_HOME", cache.path().toUtf8()); }

    void loadsScaledSharedAndCached()
    {
        TestEnv env;
        FakeService cdn;
        QVERIFY(cdn.start());
        FakeService::Reply picture = FakeService::status(200, jpeg(400, 300));
        picture.contentType = "image/jpeg";
        cdn.on("GET", QStringLiteral("/a.jpg"), FakeService::held(picture));
        ImageLoader &loader = ImageLoader::instance();
        loader.clearMemory();
        const QUrl url(cdn.origin() + QStringLiteral("/a.jpg"));

        auto first = launch(loader.load(url, QSize(100, 0)));
        auto second = launch(loader.load(url, QSize(100, 0)));
        QVERIFY(cdn.waitForRequests(1));
        QVERIFY(cdn.release());
        QVERIFY(spinUntil([&] { return first->has_value() && second->has_value(); }));
        QCOMPARE((*first)->size(), QSize(100, 75));
        QCOMPARE((*second)->size(), QSize(100, 75));
        QCOMPARE(cdn.count(QStringLiteral("/a.jpg")), 1); // one download for both
        QCOMPARE(loader.cached(url, QSize(100, 0)).size(), QSize(100, 75));
        QVERIFY(loader.memoryUsed() > 0);
        // Never larger than the source.
        cdn.on("GET", QStringLiteral("/a.jpg"), picture);
        QCOMPARE(await(loader.load(url, QSize(1000, 0))).size(), QSize(400, 300));
    }

    // A picture is decoded upright, at most the size asked for, and with no
    // piece of the work on Qt's global pool, which the window paints with:
    // the EXIF turn applied, the stored top-left red corner where a viewer
    // shows it.
    void decodesUprightOffTheGlobalPool_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("redCorner"); // 0/1 per axis: left/right, top/bottom
        const QImage marked = ImageFixtures::markedCorner(QSize(1200, 800));
        const auto turned = [&](int orientation) {
            return ImageFixtures::withExif(ImageFixtures::jpeg(marked),
                                           {{QStringLiteral("Exif.Image.Orientation"), QString::number(orientation)}});
        };
        QTest::newRow("1") << turned(1) << QSize(300, 200) << QPoint(0, 0);
        QTest::newRow("2 mirrored") << turned(2) << QSize(300, 200) << QPoint(1, 0);
        QTest::newRow("3 upside down") << turned(3) << QSize(300, 200) << QPoint(1, 1);
        QTest::newRow("4 flipped") << turned(4) << QSize(300, 200) << QPoint(0, 1);
        QTest::newRow("5 transposed") << turned(5) << QSize(200, 300) << QPoint(0, 0);
        QTest::newRow("6 turned right") << turned(6) << QSize(200, 300) << QPoint(1, 0);
        QTest::newRow("7 transversed") << turned(7) << QSize(200, 300) << QPoint(1, 1);
        QTest::newRow("8 turned left") << turned(8) << QSize(200, 300) << QPoint(0, 1);
        QTest::newRow("png") << ImageFixtures::png(marked) << QSize(300, 200) << QPoint(0, 0);
    }
    void decodesUprightOffTheGlobalPool()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        QFETCH(QPoint, redCorner);
        std::optional<QImage> out;
        {
            GlobalPoolHeld held;
            out = held.finishes([&] { return ImageLoader::decode(bytes, size.expandedTo(size.transposed())); });
        }
        QVERIFY2(out, "the decode waited for Qt's global pool");
        QCOMPARE(out->size(), size);
        const int x = redCorner.x() ? out->width() - 3 : 2;
        const int y = redCorner.y() ? out->height() - 3 : 2;
        const QRgb corner = out->pixel(x, y);
        QVERIFY2(qRed(corner) > 150 && qBlue(corner) < 100, qPrintable(QString::number(corner, 16)));
        const QRgb opposite = out->pixel(out->width() - 1 - x, out->height() - 1 - y);
        QVERIFY(!(qRed(opposite) > 150 && qBlue(opposite) < 100));
    }

    void refusesWhatIsNotAPicture()
    {
        TestEnv env;
        FakeService cdn;
        QVERIFY(cdn.start());
        cdn.on("GET", QStringLiteral("/broken.jpg"), FakeService::status(200, "not a picture"));
        cdn.on("GET", QStringLiteral("/missing.jpg"), FakeService::status(404));
        ImageLoader &loader = ImageLoader::instance();
        QVERIFY(await(loader.load(QUrl(cdn.origin() + QStringLiteral("/broken.jpg")), QSize(50, 0))).isNull());
        QVERIFY(await(loader.load(QUrl(cdn.origin() + QStringLiteral("/missing.jpg")), QSize(50, 0))).isNull());
        // A picture address never reaches the local disk.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.jpg"));
        ImageFixtures::filled(QSize(10, 10)).save(path);
        QVERIFY(await(loader.load(QUrl::fromLocalFile(path), QSize(50, 0))).isNull());
        QCOMPARE(await(loader.loadFile(path, QSize(5, 0))).size(), QSize(5, 5));
    }

    // A picture host that sets a cookie gets none back: pictures, like the
    // service's requests, carry no cookies.
    void aPictureHostsCookieIsNeverSentBack()
    {
        TestEnv env;
        FakeService cdn;
        QVERIFY(cdn.start());
        FakeService::Reply picture = FakeService::status(200, jpeg(40, 30));
        picture.contentType = "image/jpeg";
        FakeService::Reply marking = picture;
        marking.headers = {{"Set-Cookie", "visitor=abc; Path=/"}};
        cdn.on("GET", QStringLiteral("/first.jpg"), marking);
        cdn.on("GET", QStringLiteral("/second.jpg"), picture);
        ImageLoader &loader = ImageLoader::instance();
        QVERIFY(!await(loader.load(QUrl(cdn.origin() + QStringLiteral("/first.jpg")), QSize(20, 0))).isNull());
        QVERIFY(!await(loader.load(QUrl(cdn.origin() + QStringLiteral("/second.jpg")), QSize(20, 0))).isNull());
        QCOMPARE(cdn.count(QStringLiteral("/second.jpg")), 1);
        QCOMPARE(cdn.requests(QStringLiteral("/second.jpg")).first().header("Cookie"), QByteArray());
    }

    // What is not a picture does not stay in the disk cache: once the host
    // serves the picture, it shows.
    void diskCacheKeepsOnlyPictures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("error page") << 200 << QByteArray("<html>busy</html>");
        QTest::newRow("404") << 404 << QByteArray("missing");
    }
    void diskCacheKeepsOnlyPictures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        TestEnv env;
        FakeService cdn;
        QVERIFY(cdn.start());
        FakeService::Reply junk = FakeService::status(status, body);
        junk.contentType = "text/html";
        junk.headers = {{"Cache-Control", "public, max-age=86400"}};
        cdn.on("GET", QStringLiteral("/later.jpg"), junk);
        ImageLoader &loader = ImageLoader::instance();
        const QUrl url(cdn.origin() + QStringLiteral("/later.jpg"));
        QVERIFY(await(loader.load(url, QSize(40, 0))).isNull());

        FakeService::Reply picture = FakeService::status(200, jpeg(80, 60));
        picture.contentType = "image/jpeg";
        cdn.on("GET", QStringLiteral("/later.jpg"), picture);
        QCOMPARE(await(loader.load(url, QSize(40, 0))).size(), QSize(40, 30));
        QCOMPARE(cdn.count(QStringLiteral("/later.jpg")), 2);
    }

    // Thumbnails, local picking and downloaded pictures take what the
    // compressors take: a picture whose headers claim more than its bytes
    // hold is no picture, refused before a decoder allocates what it claims,
    // and one whose data ends early is never a blank picture.
    void refusesPicturesThatClaimMoreThanTheyHold_data()
    {
        using namespace HostilePictures;
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray tiny = HostilePictures::jpeg(QSize(24, 16), Coding::Progressive);
        QTest::newRow("progressive 14000 x 14000") << claimingSize(tiny, {14000, 14000});
        QTest::newRow("progressive 20000 x 20000") << claimingSize(tiny, {20000, 20000});
        QTest::newRow("progressive 120 x 120 of 24 x 16") << claimingSize(tiny, {120, 120}); // past the guard
        QTest::newRow("cmyk 16400 x 8208")
            << claimingSize(HostilePictures::jpeg(QSize(16, 8), Coding::Cmyk), {16400, 8208});
        QTest::newRow("png chunk of 687,868,256 bytes") << pngWithLongChunk(687'868'256);
        QTest::newRow("gif screen 16000 x 12000") << gifOnScreen({16000, 12000});
        QTest::newRow("ppm 14000 x 14000") << QByteArray("P6\n14000 14000\n255\n");
    }
    void refusesPicturesThatClaimMoreThanTheyHold()
    {
        QFETCH(QByteArray, bytes);
        AllocationPeak peak;
        QVERIFY(ImageLoader::decode(bytes, QSize(256, 256)).isNull());
        QVERIFY2(peak.bytes() < 16 * 1024 * 1024, qPrintable(QString::number(peak.bytes())));
    }

    // A photo cut short by another program while it is read (a card reader,
    // a sync client, an export rewriting the folder) is no picture, never the
    // end of the program: a file is read, not mapped.
    void aFileCutShortWhileReadIsNoPicture_data()
    {
        QTest::addColumn<int>("keep"); // bytes left once it is cut
        QTest::newRow("emptied") << 0;
        QTest::newRow("cut in its headers") << 300;
        QTest::newRow("cut in its rows") << -2;
    }
    void aFileCutShortWhileReadIsNoPicture()
    {
        QFETCH(int, keep);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cut.jpg"));
        const QByteArray whole = ImageFixtures::jpeg(ImageFixtures::photoLike(QSize(1200, 800)));
        QVERIFY(ImageFixtures::writeFile(path, whole));
        const qint64 left = keep < 0 ? whole.size() / -keep : keep;
        ImageLoader::setReadProbe([left](const QString &file) { QFile::resize(file, left); });
        const QImage cut = ImageLoader::decodeFile(path, QSize(300, 200));
        ImageLoader::setReadProbe({});
        QVERIFY(cut.isNull());
        QVERIFY(ImageFixtures::writeFile(path, whole));
        QCOMPARE(ImageLoader::decodeFile(path, QSize(300, 200)).size(), QSize(300, 200));
    }

    // A grey picture is thinned out in its own format before it becomes
    // 32-bit: a flat grey PNG of 36 megapixels (a few kilobytes) costs its
    // 36 MB, not four times that.
    void greyPicturesShrinkBeforeTheyWiden()
    {
        QImage grey(6000, 6000, QImage::Format_Grayscale8);
        grey.fill(180);
        const QByteArray png = ImageFixtures::png(grey);
        grey = QImage();
        AllocationPeak peak;
        const QImage thumb = ImageLoader::decode(png, QSize(300, 300));
        QVERIFY2(peak.bytes() < 80 * 1024 * 1024, qPrintable(QString::number(peak.bytes())));
        QCOMPARE(thumb.size(), QSize(300, 300));
        QCOMPARE(thumb.format(), QImage::Format_RGB32);
        QCOMPARE(qGray(thumb.pixel(150, 150)), 180);
    }

    // Qt's reader allocation limit is one setting for the whole process: a
    // data address decoded first leaves the thumbnails the bound they have.
    void aDataAddressLeavesThePictureBoundAsItIs()
    {
        const QByteArray code = ImageFixtures::png(ImageFixtures::filled(QSize(60, 60)));
        QVERIFY(!DataUrl::decodeImage(QString::fromLatin1("data:image/png;base64," + code.toBase64())).isNull());
        QImage flat(4200, 4200, QImage::Format_RGB32); // 70 MB as Qt's reader decodes it
        flat.fill(QColor(200, 180, 90));
        const QByteArray png = ImageFixtures::png(flat);
        flat = QImage();
        QCOMPARE(ImageLoader::decode(png, QSize(420, 420)).size(), QSize(420, 420));
    }
};

QTEST_GUILESS_MAIN(TestImageLoader)
#include "tst_image_loader.moc"
