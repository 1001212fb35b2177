#include "fake_service.h"
#include "global_pool_held.h"
#include "image_fixtures.h"
#include "platform/image_loader.h"
#include "test_env.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {
QByteArray jpeg(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPG", 80);
    return bytes;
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
        QImage(10, 10, QImage::Format_RGB32).save(path);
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
};

QTEST_GUILESS_MAIN(TestImageLoader)
#include "tst_image_loader.moc"
