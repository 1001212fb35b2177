// The watermark tool's pictures from outside: a mark or a photo that claims
// more than it holds is refused from its headers, and a mark far larger than
// it is drawn is thinned out before it becomes 32-bit. The memory each call
// takes is held (allocation_peak.h).

#include "allocation_peak.h"
#include "hostile_pictures.h"
#include "image_fixtures.h"
#include "imaging/jpeg_codec.h"
#include "imaging/watermark_export.h"
#include "imaging/watermark_util.h"

#include <QTemporaryDir>
#include <QTest>

class TestWatermarkBombs : public QObject, ImageFixtures::PictureFolder
{
    Q_OBJECT

private slots:
    void marks()
    {
        // A grey mark far larger than it is drawn: 36 MB for this one, not four times that.
        QImage grey(6000, 6000, QImage::Format_Grayscale8);
        grey.fill(90);
        const QByteArray greyPng = ImageFixtures::png(grey);
        grey = QImage();
        {
            AllocationPeak peak;
            const QImage mark = WaterMarkUtil::loadImageByUint8List(greyPng, 150);
            QVERIFY2(peak.bytes() < 80 * 1024 * 1024, qPrintable(QString::number(peak.bytes())));
            QCOMPARE(mark.size(), QSize(150, 150));
            QCOMPARE(qGray(mark.pixel(75, 75)), 90);
        }
        // A mark that claims more than it holds.
        QString error;
        AllocationPeak peak;
        QVERIFY(
            WaterMarkUtil::loadImageByUint8List(HostilePictures::pngWithLongChunk(687'868'256), 150, &error).isNull());
        QVERIFY2(peak.bytes() < 16 * 1024 * 1024, qPrintable(QString::number(peak.bytes())));
        QCOMPARE(error, QStringLiteral("无法识别的图片"));

        // A mark with texts of 7 MB each is read past them; one of 200 MP in
        // 24 KB is shrunk as its rows are read.
        const QList<QByteArray> large{HostilePictures::pngWithTexts(HostilePictures::Text::Compressed, 20, 7'000'000),
                                      HostilePictures::flatPng({14142, 14142}, 1, 0)};
        for (const QByteArray &png : large) {
            AllocationPeak peak;
            QVERIFY(!WaterMarkUtil::loadImageByUint8List(png, 150).isNull());
            QVERIFY2(peak.bytes() < 8 * 1024 * 1024, qPrintable(QString::number(peak.bytes())));
        }
        // A mark past the pixels says it as its choice does.
        error.clear();
        QVERIFY(
            WaterMarkUtil::loadImageByUint8List(HostilePictures::flatPng({20000, 20000}, 1, 0), 150, &error).isNull());
        QCOMPARE(error, QStringLiteral("水印图片像素过多，不能超过2亿像素"));

        // A mark a pixel wide, asked wide: its height is past what int holds, and too many
        // pixels, not a picture one row tall.
        QImage thread(1, 60000, QImage::Format_Grayscale8);
        thread.fill(90);
        error.clear();
        QVERIFY(WaterMarkUtil::loadImageByUint8List(ImageFixtures::png(thread), 40000, &error).isNull());
        QCOMPARE(error, QStringLiteral("图片像素过多"));
    }

    void photosThatClaimMoreThanTheyHold_data()
    {
        using namespace HostilePictures;
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("png chunk of 687,868,256 bytes") << pngWithLongChunk(687'868'256);
        QTest::newRow("progressive 14000 x 14000 of 24 x 16")
            << claimingSize(jpeg(QSize(24, 16), Coding::Progressive), {14000, 14000});
        QTest::newRow("cmyk 16400 x 8208 of 16 x 8") << claimingSize(jpeg(QSize(16, 8), Coding::Cmyk), {16400, 8208});
    }
    void photosThatClaimMoreThanTheyHold()
    {
        QFETCH(QByteArray, bytes);
        WatermarkJob job;
        job.photoPath = file(QStringLiteral("claims.jpg"), bytes);
        job.text = QStringLiteral("水印");
        job.layout = WatermarkJob::Layout::Tiled;
        job.reference = QSizeF(64, 40);
        AllocationPeak peak;
        QCOMPARE(encodeWatermark(job).error, QStringLiteral("无法识别的图片"));
        QCOMPARE(renderWatermark(job).error, QStringLiteral("无法识别的图片"));
        QVERIFY2(peak.bytes() < 16 * 1024 * 1024, qPrintable(QString::number(peak.bytes())));
    }

    // A photo whose decoding would take more than the largest real photos
    // do is refused at once as too large, by how much.
    void photosTooLargeForWhatTheyAre()
    {
        using namespace HostilePictures;
        const QByteArray tiny = jpeg(QSize(24, 16), Coding::Progressive);
        WatermarkJob job;
        job.photoPath =
            file(QStringLiteral("scans.jpg"), paddedScan(claimingSize(withScans(tiny, 100), {14142, 14142}), 400'000));
        job.text = QStringLiteral("水印");
        job.reference = QSizeF(64, 40);
        AllocationPeak peak;
        QCOMPARE(encodeWatermark(job).error, QStringLiteral("图片像素过多（14142×14142），不能超过4896万像素"));
        QVERIFY2(peak.bytes() < 16 * 1024 * 1024, qPrintable(QString::number(peak.bytes())));
    }

    // A PNG photo is decoded row by row into the bands that are encoded, as
    // a JPEG is: a 1-bit one of 64 MP (a few kilobytes) takes what a JPEG of
    // that size takes, not the 512 MB of its pixels decoded whole twice.
    void pngPhotosGoBandByBand()
    {
        const QSize size(8000, 8000);
        QImage black(size, QImage::Format_RGB32);
        black.fill(Qt::black);
        const QString jpegPath = file(QStringLiteral("black.jpg"), ImageFixtures::jpeg(black, 90));
        black = QImage();
        WatermarkJob job;
        job.text = QStringLiteral("水印");
        job.layout = WatermarkJob::Layout::Tiled;
        job.reference = QSizeF(800, 800);
        const auto exported = [&job](const QString &path, qint64 *bytes) {
            job.photoPath = path;
            AllocationPeak peak;
            const WatermarkJpeg out = encodeWatermark(job);
            *bytes = peak.bytes();
            const std::optional<JpegCodec::Header> header = JpegCodec::readHeader(out.bytes);
            return header ? header->size : QSize();
        };
        qint64 asJpeg = 0;
        qint64 asPng = 0;
        QCOMPARE(exported(jpegPath, &asJpeg), size);
        QCOMPARE(exported(file(QStringLiteral("lineart.png"), HostilePictures::flatPng(size, 1, 0)), &asPng), size);
        QVERIFY2(asPng < asJpeg + 16 * 1024 * 1024, qPrintable(QStringLiteral("%1 against %2").arg(asPng).arg(asJpeg)));
    }
};

QTEST_MAIN(TestWatermarkBombs)
#include "tst_watermark_bombs.moc"
