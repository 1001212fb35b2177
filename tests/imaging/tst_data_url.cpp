#include "allocation_peak.h"
#include "global_pool_held.h"
#include "hostile_pictures.h"
#include "image_fixtures.h"
#include "imaging/data_url.h"
#include "pool_threads.h"

#include <QTest>

// Code pictures come from the service inline: only an image data address of
// bounded length whose picture decodes within bounded pixels is taken.
class TestDataUrl : public QObject
{
    Q_OBJECT

    static QString address(const QByteArray &prefix, const QByteArray &bytes)
    {
        return QString::fromLatin1(prefix + bytes.toBase64());
    }

    // A PNG whose header claims `size` (the pixels are never there).
    static QByteArray claimedPng(QSize size)
    {
        QByteArray png = ImageFixtures::png(ImageFixtures::filled(QSize(4, 4)));
        const auto be32 = [&png](int at, quint32 v) {
            for (int i = 0; i < 4; ++i)
                png[at + i] = char((v >> (24 - 8 * i)) & 0xFF);
        };
        be32(16, quint32(size.width()));
        be32(20, quint32(size.height()));
        return png;
    }

private slots:
    void decodes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSize>("size");
        const QByteArray png = ImageFixtures::png(ImageFixtures::photoLike(QSize(60, 40)));
        const QByteArray jpeg = ImageFixtures::jpeg(ImageFixtures::photoLike(QSize(30, 20)));
        QTest::newRow("png") << address("data:image/png;base64,", png) << QSize(60, 40);
        QTest::newRow("jpeg") << address("data:image/jpeg;base64,", jpeg) << QSize(30, 20);
        QTest::newRow("a code") << address("data:image/png;base64,",
                                           ImageFixtures::png(ImageFixtures::filled(QSize(375, 375))))
                                << QSize(375, 375);
        QTest::newRow("header names another type") << address("data:image/jpeg;base64,", png) << QSize(60, 40);
        QTest::newRow("upper-case prefix") << address("DATA:IMAGE/PNG;BASE64,", png) << QSize(60, 40);
        QTest::newRow("no data prefix") << QString::fromLatin1(png.toBase64()) << QSize();
        QTest::newRow("not an image") << address("data:text/html;base64,", png) << QSize();
        QTest::newRow("not base64") << address("data:image/png,", png) << QSize();
        QTest::newRow("broken base64") << QStringLiteral("data:image/png;base64,iVBO*Rw0KGgo") << QSize();
        QTest::newRow("not a picture") << address("data:image/png;base64,", "just text") << QSize();
        QTest::newRow("empty") << QString() << QSize();
        // A picture that would take gigabytes is refused before decoding.
        QTest::newRow("60000 x 60000 claimed")
            << address("data:image/png;base64,", claimedPng({60000, 60000})) << QSize();
        // One side over the bound, though few pixels in all.
        QTest::newRow("too wide") << address("data:image/png;base64,", claimedPng({DataUrl::kMaxSide + 1, 8}))
                                  << QSize();
        QString tooLong = address("data:image/png;base64,", png);
        tooLong += QString(DataUrl::kMaxLength, QLatin1Char('A'));
        QTest::newRow("too long") << tooLong << QSize();
        // Few bytes claiming much: refused before Qt's reader allocates what they claim.
        QTest::newRow("png chunk of 687,868,256 bytes")
            << address("data:image/png;base64,", HostilePictures::pngWithLongChunk(687'868'256)) << QSize();
        QTest::newRow("progressive 4000 x 4000 of 24 x 16")
            << address("data:image/jpeg;base64,",
                       HostilePictures::claimingSize(
                           HostilePictures::jpeg(QSize(24, 16), HostilePictures::Coding::Progressive), {4000, 4000}))
            << QSize();
        QTest::newRow("gif screen 4000 x 4000")
            << address("data:image/gif;base64,", HostilePictures::gifOnScreen({4000, 4000})) << QSize();
    }
    void decodes()
    {
        QFETCH(QString, text);
        QFETCH(QSize, size);
        AllocationPeak peak;
        const QImage image = DataUrl::decodeImage(text);
        QCOMPARE(image.isNull(), !size.isValid());
        if (size.isValid())
            QCOMPARE(image.size(), size);
        else
            QVERIFY2(peak.bytes() < 16 * 1024 * 1024, qPrintable(QString::number(peak.bytes())));
    }

    // Views get the picture later, decoded on the imaging pool: while the
    // pool is busy the caller goes on, and the picture comes once it is free.
    void decodesLaterOnTheImagingPool()
    {
        const QString text =
            address("data:image/png;base64,", ImageFixtures::png(ImageFixtures::filled(QSize(30, 20))));
        QFuture<QImage> later;
        {
            GlobalPoolHeld held(&imagingPool());
            later = DataUrl::decodeImageLater(text);
            QVERIFY(!later.isFinished());
        }
        later.waitForFinished();
        QCOMPARE(later.result().size(), QSize(30, 20));
    }
};

QTEST_GUILESS_MAIN(TestDataUrl)
#include "tst_data_url.moc"
