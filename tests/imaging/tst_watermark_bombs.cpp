// The watermark tool's pictures from outside: a mark or a photo that claims
// more than it holds is refused from its headers, and a mark far larger than
// it is drawn is thinned out before it becomes 32-bit. The memory each call
// takes is held (allocation_peak.h).

#include "allocation_peak.h"
#include "hostile_pictures.h"
#include "image_fixtures.h"
#include "imaging/watermark_export.h"
#include "imaging/watermark_util.h"

#include <QTemporaryDir>
#include <QTest>

class TestWatermarkBombs : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        ImageFixtures::writeFile(path, bytes);
        return path;
    }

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
};

QTEST_MAIN(TestWatermarkBombs)
#include "tst_watermark_bombs.moc"
