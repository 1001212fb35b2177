// PNGs as the program decodes them, by libpng a few rows at a time: the
// pixels Qt's reader gives for every kind of PNG, shrunk while the rows are
// read so that a picture of hundreds of megapixels never exists whole, and
// every text chunk passed over unread, whatever it would inflate to.

#include "allocation_peak.h"
#include "hostile_pictures.h"
#include "image_fixtures.h"
#include "imaging/image_geometry.h"
#include "imaging/picture_guard.h"
#include "imaging/png_rows.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QTest>

namespace {

QImage readWithQt(const QByteArray &png)
{
    QBuffer buffer;
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    const QImage image = reader.read();
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

// The largest difference of any channel of any pixel.
int maxDifference(const QImage &a, const QImage &b)
{
    int most = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return most;
}

QImage withAlpha(QSize size)
{
    QImage image = ImageFixtures::photoLike(size).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, (image.pixel(x, y) & 0xFFFFFF) | (uint(x * 255 / size.width()) << 24));
    return image;
}

} // namespace

class TestPngRows : public QObject
{
    Q_OBJECT

private slots:
    // Every kind of PNG comes out as Qt's reader shows it (16 bits a sample
    // within a level of it), with its colour space and resolution.
    void asQtShowsIt_data()
    {
        QTest::addColumn<QByteArray>("png");
        QTest::addColumn<int>("tolerance");
        const QSize size(37, 23); // rows of no whole number of bytes at 1, 2 and 4 bits
        const QImage photo = ImageFixtures::photoLike(size);
        QImage profiled = photo;
        profiled.setColorSpace(QColorSpace::DisplayP3);
        profiled.setDotsPerMeterX(11811);
        profiled.setDotsPerMeterY(5905);
        QImage palette = photo.convertToFormat(QImage::Format_Indexed8);
        palette.setColor(3, qRgba(10, 20, 30, 40)); // a colour a quarter opaque
        QTest::newRow("rgb") << ImageFixtures::png(photo) << 0;
        QTest::newRow("rgba") << ImageFixtures::png(withAlpha(size)) << 0;
        QTest::newRow("grey") << ImageFixtures::png(photo.convertToFormat(QImage::Format_Grayscale8)) << 0;
        QTest::newRow("1 bit") << ImageFixtures::png(photo.convertToFormat(QImage::Format_Mono)) << 0;
        QTest::newRow("palette with transparency") << ImageFixtures::png(palette) << 0;
        QTest::newRow("16-bit grey") << ImageFixtures::png(photo.convertToFormat(QImage::Format_Grayscale16)) << 1;
        QTest::newRow("16-bit rgba") << ImageFixtures::png(withAlpha(size).convertToFormat(QImage::Format_RGBA64)) << 1;
        QTest::newRow("display p3, 300 dpi") << ImageFixtures::png(profiled) << 0;
        QTest::newRow("2-bit grey") << HostilePictures::flatPng(size, 2, 0) << 0;
        QTest::newRow("grey and alpha") << HostilePictures::flatPng(size, 8, 4) << 0;
        QTest::newRow("interlaced rgb") << HostilePictures::flatPng(size, 8, 2, true) << 0;
        QTest::newRow("interlaced 1-bit palette") << HostilePictures::flatPng(size, 1, 3, true) << 0;
    }
    void asQtShowsIt()
    {
        QFETCH(QByteArray, png);
        QFETCH(int, tolerance);
        const QImage qt = readWithQt(png);
        QVERIFY(!qt.isNull());
        QString error;
        const QImage ours = decodePng(png, {}, &error);
        QVERIFY2(!ours.isNull(), qPrintable(error));
        QCOMPARE(ours.size(), qt.size());
        QCOMPARE(ours.format(), qt.format());
        QVERIFY2(maxDifference(ours, qt) <= tolerance, qPrintable(QString::number(maxDifference(ours, qt))));
        QCOMPARE(ours.colorSpace(), qt.colorSpace());
        QCOMPARE(ours.dotsPerMeterX(), qt.dotsPerMeterX());
        QCOMPARE(ours.dotsPerMeterY(), qt.dotsPerMeterY());
    }

    // A picture far larger than asked for is averaged down as its rows come:
    // never whole, whatever its depth (a 1-bit PNG of 200 MP is 24 KB), and
    // by the same shrink a whole picture gets.
    void shrinksAsItReads_data()
    {
        QTest::addColumn<QByteArray>("png");
        QTest::addColumn<QSize>("size");
        QTest::newRow("1-bit, 14142 x 14142 to 120 x 120")
            << HostilePictures::flatPng({14142, 14142}, 1, 0) << QSize(120, 120);
        QTest::newRow("rgb, 8000 x 6000 to 256 x 192")
            << HostilePictures::flatPng({8000, 6000}, 8, 2) << QSize(256, 192);
        QTest::newRow("rgba, 6000 x 4000 to 2000 x 1333")
            << HostilePictures::flatPng({6000, 4000}, 8, 6) << QSize(2000, 1333);
    }
    void shrinksAsItReads()
    {
        QFETCH(QByteArray, png);
        QFETCH(QSize, size);
        AllocationPeak peak;
        const QImage image = decodePng(png, size);
        const qint64 most = qint64(size.width()) * size.height() * 4 + 8 * 1024 * 1024;
        QVERIFY2(peak.bytes() < most, qPrintable(QString::number(peak.bytes())));
        QCOMPARE(image.size(), size);
        // Flat black (or clear), as its rows are.
        QCOMPARE(image.pixel(size.width() / 2, size.height() / 2) & 0xFFFFFF, 0u);

        const QImage photo = withAlpha({640, 480});
        const QImage shrunk = decodePng(ImageFixtures::png(photo), {160, 120});
        const QImage whole = decodePng(ImageFixtures::png(photo));
        QCOMPARE(shrunk.format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(shrunk, ImageGeometry::resized(whole, {160, 120}));
    }

    // Texts and profiles are passed over without being inflated or kept:
    // megabytes each in a few kilobytes of file, as many as a file holds.
    void passesOverWhatItDoesNotNeed_data()
    {
        using namespace HostilePictures;
        QTest::addColumn<QByteArray>("png");
        QTest::newRow("100 zTXt of 7 MB") << pngWithTexts(Text::Compressed, 100, 7'000'000);
        QTest::newRow("100 compressed iTXt of 7 MB") << pngWithTexts(Text::CompressedInternational, 100, 7'000'000);
        QTest::newRow("20 tEXt of 1 MB") << pngWithTexts(Text::Plain, 20, 1'000'000);
        QTest::newRow("a profile of 8 MB") << pngWithProfile(8'000'000);
    }
    void passesOverWhatItDoesNotNeed()
    {
        QFETCH(QByteArray, png);
        QCOMPARE(PictureGuard::inspect(png).refusal, PictureGuard::Refusal::None);
        AllocationPeak peak;
        const QImage image = decodePng(png);
        QVERIFY2(peak.bytes() < 2 * 1024 * 1024, qPrintable(QString::number(peak.bytes())));
        QCOMPARE(image, readWithQt(ImageFixtures::png(ImageFixtures::photoLike(QSize(20, 10)))));
        QVERIFY(image.textKeys().isEmpty());
    }

    // Data that ends before the rows do fails, never a picture grey below;
    // an interlaced picture larger than may be held whole is refused as too
    // large, one within it comes out whole.
    void cutShortAndInterlaced()
    {
        const QByteArray png = ImageFixtures::png(ImageFixtures::photoLike({300, 200}));
        const QByteArray cut = png.left(png.size() * 2 / 3);
        QString error;
        QVERIFY(decodePng(cut, {}, &error).isNull());
        QVERIFY(!error.isEmpty());
        PngRows rows;
        QVERIFY(rows.start(cut, PngRows::Layout::RgbaPremultiplied));
        std::vector<uchar> pixels(300 * 4 * 200);
        std::vector<uchar *> lines;
        for (int y = 0; y < 200; ++y)
            lines.push_back(pixels.data() + y * 300 * 4);
        QVERIFY(!rows.read(lines.data(), 200));

        const PictureGuard::Verdict large = PictureGuard::inspect(HostilePictures::flatPng({8000, 8000}, 1, 0, true));
        QCOMPARE(large.refusal, PictureGuard::Refusal::TooLarge);
        QCOMPARE(PictureGuard::tooLargeText(large), QStringLiteral("图片像素过多（8000×8000），不能超过5000万像素"));
        QCOMPARE(decodePng(HostilePictures::flatPng({4000, 3000}, 1, 0, true), {400, 300}).size(), QSize(400, 300));
    }
};

QTEST_GUILESS_MAIN(TestPngRows)
#include "tst_png_rows.moc"
