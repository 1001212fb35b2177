#include "image_fixtures.h"
#include "imaging/png_codec.h"
#include "pool_threads.h"
#include "wait_asleep.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>
#include <QSemaphore>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

// PNG files written by the program read back as the very pixels Qt's own
// writer keeps, at about its size, whether the rows are deflated in one run
// or in parts side by side.
class TestPngCodec : public QObject
{
    Q_OBJECT

    static QByteArray qtWriter(const QImage &image, int level)
    {
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        writer.setQuality(PngCodec::writerQualityForLevel(level));
        writer.write(image);
        return out;
    }

    // A photo-like picture with a soft alpha ramp and a fully clear corner.
    static QImage withAlpha(QSize size)
    {
        QImage image = ImageFixtures::photoLike(size, 5).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int a = x < 4 && y < 4 ? 0 : (x * 255) / std::max(1, image.width() - 1);
                line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), a);
            }
        }
        return image;
    }

private slots:
    void readsBackAsQtWritersPixels_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<int>("level");
        // 1065 x 1620 is a business card: several parts deflated side by side.
        const QImage card = ImageFixtures::photoLike(QSize(1065, 1620), 2);
        const QImage clear = withAlpha(QSize(1065, 1620));
        QTest::newRow("card RGB32") << card << 6;
        QTest::newRow("card RGB32, stored") << card << 0;
        QTest::newRow("card RGB32, smallest") << card << 9;
        QTest::newRow("card ARGB32") << clear << 6;
        QTest::newRow("card premultiplied") << clear.convertToFormat(QImage::Format_ARGB32_Premultiplied) << 6;
        QTest::newRow("card RGBA8888") << clear.convertToFormat(QImage::Format_RGBA8888) << 6;
        QTest::newRow("card RGBA8888 premultiplied")
            << clear.convertToFormat(QImage::Format_RGBA8888_Premultiplied) << 6;
        QTest::newRow("card RGBX8888") << card.convertToFormat(QImage::Format_RGBX8888) << 6;
        QTest::newRow("one part") << withAlpha(QSize(37, 23)) << 6;
        QTest::newRow("one pixel") << ImageFixtures::filled(QSize(1, 1)) << 6;
        QImage dpi = card.copy(0, 0, 300, 200);
        dpi.setDotsPerMeterX(11811);
        dpi.setDotsPerMeterY(11811);
        QTest::newRow("resolution kept") << dpi << 6;
        // What the program does not write itself goes to Qt's writer.
        QTest::newRow("grey") << card.convertToFormat(QImage::Format_Grayscale8) << 6;
        QTest::newRow("palette") << card.copy(0, 0, 64, 64).convertToFormat(QImage::Format_Indexed8) << 6;
        QImage profiled = card.copy(0, 0, 64, 64);
        profiled.setColorSpace(QColorSpace::DisplayP3);
        QTest::newRow("colour profile") << profiled << 6;
    }
    void readsBackAsQtWritersPixels()
    {
        QFETCH(QImage, image);
        QFETCH(int, level);
        QString error;
        const QByteArray ours = PngCodec::encode(image, level, &error);
        QVERIFY2(!ours.isEmpty(), qPrintable(error));
        const QByteArray theirs = qtWriter(image, level);
        const QImage read = QImage::fromData(ours, "png");
        const QImage expected = QImage::fromData(theirs, "png");
        QVERIFY(!read.isNull());
        QCOMPARE(read.format(), expected.format());
        QCOMPARE(read, expected);
        QCOMPARE(read.dotsPerMeterX(), expected.dotsPerMeterX());
        QCOMPARE(read.colorSpace(), expected.colorSpace());
        // Parts deflated apart cost next to nothing in size.
        QVERIFY2(ours.size() <= theirs.size() * 102 / 100 + 64,
                 qPrintable(QStringLiteral("%1 bytes against Qt's %2").arg(ours.size()).arg(theirs.size())));
    }

    // Every worker of the picture pool writing a PNG at once (a folder
    // watermarked as PNGs): each deflates the parts no other worker is free
    // to take itself, rather than wait for a worker that never comes free.
    void everyWorkerOfThePoolAtOnce()
    {
        const QImage card = ImageFixtures::photoLike(QSize(1065, 1620), 2);
        QThreadPool &pool = imagingPool();
        const int workers = pool.maxThreadCount();
        QSemaphore arrived;
        QSemaphore go;
        QList<QFuture<QByteArray>> runs;
        for (int i = 0; i < workers; ++i) {
            runs << QtConcurrent::run(&pool, [&] {
                arrived.release();
                go.acquire();
                return PngCodec::encode(card, 6);
            });
        }
        arrived.acquire(workers); // every worker is one of these
        go.release(workers);
        QVERIFY(pool.waitForDone(kWaitLimitMs));
        for (const QFuture<QByteArray> &run : std::as_const(runs))
            QCOMPARE(QImage::fromData(run.result(), "png").convertToFormat(card.format()), card);
    }
};

QTEST_GUILESS_MAIN(TestPngCodec)
#include "tst_png_codec.moc"
