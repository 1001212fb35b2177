// Pictures that claim more than they hold: the guard every decode path asks
// first refuses them from their headers, and libjpeg's own bounds stop the
// decoders should one get past it. Fixtures are real pictures with one
// header field changed (hostile_pictures.h).

#include "allocation_peak.h"
#include "hostile_pictures.h"
#include "image_fixtures.h"
#include "imaging/jpeg_codec.h"
#include "imaging/jpeg_rows.h"
#include "imaging/jpeg_strips.h"
#include "imaging/picture_guard.h"

#include <QBuffer>
#include <QImageReader>
#include <QTest>

using PictureGuard::Format;
using PictureGuard::Refusal;

namespace {

QByteArray saved(const QImage &image, const char *format)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return out;
}

QImage readWithQt(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    reader.setAutoTransform(false);
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestPictureBombs : public QObject
{
    Q_OBJECT

private slots:
    void verdicts_data()
    {
        using namespace HostilePictures;
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("format");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("refusal");
        const auto row = [](const char *name, const QByteArray &bytes, Format format, QSize size, Refusal refusal) {
            QTest::newRow(name) << bytes << int(format) << size << int(refusal);
        };
        const QSize photo(300, 200);
        const QByteArray tiny = jpeg(QSize(24, 16), Coding::Progressive);
        row("baseline", jpeg(photo, Coding::Baseline), Format::Jpeg, photo, Refusal::None);
        row("progressive", jpeg(photo, Coding::Progressive), Format::Jpeg, photo, Refusal::None);
        row("a component a scan", jpeg(photo, Coding::ComponentScans), Format::Jpeg, photo, Refusal::None);
        row("cmyk", jpeg(photo, Coding::Cmyk), Format::Jpeg, photo, Refusal::None);
        row("png", ImageFixtures::png(ImageFixtures::photoLike(photo)), Format::Png, photo, Refusal::None);
        row("gif", gif(photo), Format::Gif, photo, Refusal::None);
        row("bmp", saved(ImageFixtures::photoLike(photo), "bmp"), Format::Bmp, photo, Refusal::None);
        row("a 1 x 1 gif", gifOnScreen(QSize(1, 1)), Format::Gif, QSize(1, 1), Refusal::None);
        row("flat png of 4096 x 4096",
            ImageFixtures::png(ImageFixtures::filled(QSize(4096, 4096), QImage::Format_Grayscale8)), Format::Png,
            QSize(4096, 4096), Refusal::None);
        row("100 scans", withScans(tiny, 100), Format::Jpeg, QSize(24, 16), Refusal::None);

        // A real 24 x 16 progressive JPEG claiming 14000 x 14000: no data for it.
        row("progressive 14000 x 14000", claimingSize(tiny, {14000, 14000}), Format::Jpeg, {}, Refusal::NotAPicture);
        row("progressive 2000 x 2000", claimingSize(tiny, {2000, 2000}), Format::Jpeg, {}, Refusal::NotAPicture);
        row("baseline 14000 x 14000", claimingSize(jpeg(QSize(24, 16), Coding::Baseline), {14000, 14000}), Format::Jpeg,
            {}, Refusal::NotAPicture);
        row("cmyk 16400 x 8208", claimingSize(jpeg(QSize(16, 8), Coding::Cmyk), {16400, 8208}), Format::Jpeg, {},
            Refusal::NotAPicture);
        // With data enough, a frame is held to the coefficients libjpeg keeps
        // for a frame read in several scans, what three full-size components
        // of 200 MP take, and to the blocks its scans walk: real photos of
        // up to 200 MP in every sampling pass (588 MB, 1.2 GB), a CMYK one
        // of 1.6 GB or a frame of 100 scans over 200 MP is too large.
        const QByteArray holding = paddedScan(claimingSize(tiny, {14000, 14000}), 400'000);
        row("progressive 14000 x 14000 with data", holding, Format::Jpeg, QSize(14000, 14000), Refusal::None);
        row("component scans 14000 x 14000 with data",
            paddedScan(claimingSize(jpeg(QSize(24, 16), Coding::ComponentScans), {14000, 14000}), 400'000),
            Format::Jpeg, QSize(14000, 14000), Refusal::None);
        const QByteArray full = jpeg(QSize(24, 16), Coding::Progressive444);
        row("progressive 4:4:4, 10000 x 10000", paddedScan(claimingSize(full, {10000, 10000}), 200'000), Format::Jpeg,
            QSize(10000, 10000), Refusal::None);
        row("progressive 4:4:4, 14142 x 14142", paddedScan(claimingSize(full, {14142, 14142}), 400'000), Format::Jpeg,
            QSize(14142, 14142), Refusal::None);
        row("progressive cmyk, 14142 x 14142",
            paddedScan(claimingSize(jpeg(QSize(24, 16), Coding::ProgressiveCmyk), {14142, 14142}), 400'000),
            Format::Jpeg, QSize(14142, 14142), Refusal::TooLarge);
        row("100 scans over 14142 x 14142", paddedScan(claimingSize(withScans(tiny, 100), {14142, 14142}), 400'000),
            Format::Jpeg, QSize(14142, 14142), Refusal::TooLarge);
        row("100 scans over 1000 x 1000", paddedScan(claimingSize(withScans(tiny, 100), {1000, 1000}), 2'000),
            Format::Jpeg, QSize(1000, 1000), Refusal::None);
        // Arithmetic coding holds a flat block in a small part of a bit: a
        // mostly white photo holds far less than a bit a block.
        const QByteArray white = mostlyWhite(QSize(6000, 4000), Coding::Arithmetic);
        QVERIFY(white.size() < 6000 * 4000 / PictureGuard::kJpegPixelsPerByte);
        row("arithmetic, mostly white 6000 x 4000", white, Format::Jpeg, QSize(6000, 4000), Refusal::None);
        // Its data may end anywhere: the format reads zeros past it.
        row("arithmetic 14000 x 14000 of 24 x 16",
            claimingSize(jpeg(QSize(24, 16), Coding::Arithmetic), {14000, 14000}), Format::Jpeg, QSize(14000, 14000),
            Refusal::None);
        row("101 scans", withScans(tiny, 101), Format::Jpeg, {}, Refusal::NotAPicture);
        // Small enough for what its data could hold: past the guard, and
        // left to the decoder, which finds the data ending before the frame.
        row("progressive 120 x 120 of 24 x 16", claimingSize(tiny, {120, 120}), Format::Jpeg, QSize(120, 120),
            Refusal::None);
        row("20000 x 15000", claimingSize(jpeg(photo, Coding::Baseline), {20000, 15000}), Format::Jpeg,
            QSize(20000, 15000), Refusal::TooLarge);
        row("jpeg cut in its headers", jpeg(photo, Coding::Baseline).left(100), Format::Jpeg, {}, Refusal::NotAPicture);

        row("png chunk of 687,868,256 bytes", pngWithLongChunk(687'868'256), Format::Png, {}, Refusal::NotAPicture);
        // Texts are passed over by the decoder, whatever they inflate to.
        row("png with 100 zTXt of 7 MB", pngWithTexts(Text::Compressed, 100, 7'000'000), Format::Png, QSize(20, 10),
            Refusal::None);
        row("png 1-bit 14142 x 14142", flatPng({14142, 14142}, 1, 0), Format::Png, QSize(14142, 14142), Refusal::None);
        row("png interlaced 8000 x 8000", flatPng({8000, 8000}, 1, 0, true), Format::Png, QSize(8000, 8000),
            Refusal::TooLarge);
        row("png 1200000 x 10", flatPng({1'200'000, 10}, 1, 0), Format::Png, QSize(1'200'000, 10), Refusal::TooLarge);
        row("png 14000 x 14000 of 20 x 10 rows", pngClaiming({14000, 14000}), Format::Png, {}, Refusal::NotAPicture);
        row("png 20000 x 20000", pngClaiming({20000, 20000}), Format::Png, QSize(20000, 20000), Refusal::TooLarge);
        const QByteArray png = ImageFixtures::png(ImageFixtures::photoLike(photo));
        row("png cut in its rows", png.left(png.size() / 2), Format::Png, {}, Refusal::NotAPicture);
        row("gif screen 16000 x 12000", gifOnScreen({16000, 12000}), Format::Gif, QSize(16000, 12000),
            Refusal::TooLarge);
        row("gif screen 3000 x 3000", gifOnScreen({3000, 3000}), Format::Gif, {}, Refusal::NotAPicture);
        // A page scanned at 600 dpi, A4.
        row("gif 4960 x 7016", gifHolding({4960, 7016}, 9'000), Format::Gif, QSize(4960, 7016), Refusal::None);
        row("bmp blank 4960 x 7016", bmpBlankPage({4960, 7016}), Format::Bmp, QSize(4960, 7016), Refusal::None);
        row("bmp 3000 x 3000 without rows", bmpClaiming({3000, 3000}, false), Format::Bmp, {}, Refusal::NotAPicture);
        row("bmp 3000 x 3000 run-length", bmpClaiming({3000, 3000}, true), Format::Bmp, {}, Refusal::NotAPicture);
        row("bmp 5000 x 5000", bmpClaiming({5000, 5000}, true), Format::Bmp, {}, Refusal::NotAPicture);
        row("bmp 10000 x 10000", bmpClaiming({10000, 10000}, true), Format::Bmp, QSize(10000, 10000),
            Refusal::TooLarge);
        // Formats no path of the program takes: Qt's readers for them allocate what the text says.
        row("ppm", QByteArray("P6\n14000 14000\n255\n"), Format::None, {}, Refusal::NotAPicture);
        row("svg", QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='9e9' height='9e9'/>"), Format::None, {},
            Refusal::NotAPicture);
        row("ico", saved(ImageFixtures::filled(QSize(16, 16), QImage::Format_ARGB32), "ico"), Format::None, {},
            Refusal::NotAPicture);
        row("empty", QByteArray(), Format::None, {}, Refusal::NotAPicture);
    }
    void verdicts()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, format);
        QFETCH(QSize, size);
        QFETCH(int, refusal);
        const PictureGuard::Verdict seen = PictureGuard::inspect(bytes);
        QCOMPARE(int(seen.refusal), refusal);
        QCOMPARE(int(seen.format), format);
        if (size.isValid())
            QCOMPARE(seen.size, size);
    }

    // Each bound of the guard's, as docs/architecture.md lays them out: a
    // picture like a real one just inside it, and a crafted one just outside.
    void eachBoundBothWays_data()
    {
        using namespace HostilePictures;
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("refusal");
        const auto row = [](const char *bound, const char *side, const QByteArray &bytes, Refusal refusal) {
            QTest::addRow("%s: %s", bound, side) << bytes << int(refusal);
        };
        const QByteArray baseline = jpeg(QSize(24, 16), Coding::Baseline);
        const QByteArray tiny = jpeg(QSize(24, 16), Coding::Progressive);
        const QByteArray flat = jpeg(QSize(24, 16), Coding::ArithmeticProgressive444);
        row("pixels", "inside", paddedScan(claimingSize(baseline, {14142, 14142}), 400'000), Refusal::None);
        row("pixels", "outside", paddedScan(claimingSize(baseline, {20000, 15000}), 600'000), Refusal::TooLarge);
        row("Huffman data", "inside", paddedScan(claimingSize(baseline, {1000, 1000}), 2'000), Refusal::None);
        row("Huffman data", "outside", paddedScan(claimingSize(baseline, {1000, 1000}), 1'500), Refusal::NotAPicture);
        row("arithmetic data", "inside", mostlyWhite(QSize(6000, 4000), Coding::ArithmeticProgressive444),
            Refusal::None);
        row("arithmetic data", "outside", claimingSize(flat, {14142, 14142}), Refusal::NotAPicture);
        row("arithmetic data, one scan", "inside",
            claimingSize(jpeg(QSize(24, 16), Coding::Arithmetic), {14000, 14000}), Refusal::None);
        row("coefficients", "inside",
            paddedScan(claimingSize(jpeg(QSize(24, 16), Coding::Progressive444), {14142, 14142}), 400'000),
            Refusal::None);
        row("coefficients", "outside",
            paddedScan(claimingSize(jpeg(QSize(24, 16), Coding::ProgressiveCmyk), {14142, 14142}), 400'000),
            Refusal::TooLarge);
        row("scans", "inside", withScans(tiny, 100), Refusal::None);
        row("scans", "outside", withScans(tiny, 101), Refusal::NotAPicture);
        row("scan work", "inside", paddedScan(claimingSize(withScans(tiny, 100), {1000, 1000}), 2'000), Refusal::None);
        row("scan work", "outside", paddedScan(claimingSize(withScans(tiny, 100), {14142, 14142}), 400'000),
            Refusal::TooLarge);
        // libjpeg's own eight (JFIF, two quantisation tables, the frame, four
        // Huffman tables), a profile in 255 and an XMP packet in 249: 512.
        const QByteArray segments = withProfile(withSegments(baseline, 0xE1, 249, "XMP"), 255 * 2000, 255);
        row("segments", "inside", segments, Refusal::None);
        row("segments", "outside", withSegments(segments, 0xFE, 1), Refusal::NotAPicture);
        row("PNG data", "inside", flatPng({14142, 14142}, 1, 0), Refusal::None);
        row("PNG data", "outside", pngClaiming({14000, 14000}), Refusal::NotAPicture);
        row("PNG sides", "inside", flatPng({1'000'000, 10}, 1, 0), Refusal::None);
        row("PNG sides", "outside", flatPng({1'000'001, 10}, 1, 0), Refusal::TooLarge);
        row("interlaced PNG", "inside", flatPng({7071, 7071}, 1, 0, true), Refusal::None);
        row("interlaced PNG", "outside", flatPng({7072, 7072}, 1, 0, true), Refusal::TooLarge);
        row("GIF and BMP pixels", "inside", bmpBlankPage({7016, 9921}), Refusal::None); // A3 at 600 dpi
        row("GIF and BMP pixels", "outside", gifHolding({9000, 9000}, 20'000), Refusal::TooLarge);
        row("GIF and BMP data", "inside", gifHolding({4960, 7016}, 9'000), Refusal::None);
        row("GIF and BMP data", "outside", gifHolding({4960, 7016}, 8'000), Refusal::NotAPicture);
    }
    void eachBoundBothWays()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, refusal);
        QCOMPARE(int(PictureGuard::inspect(bytes).refusal), refusal);
    }

    // The caller's own bound: a data address takes 4096 x 4096 at most.
    void callersBound()
    {
        const QByteArray png = ImageFixtures::png(ImageFixtures::photoLike(QSize(300, 200)));
        QCOMPARE(PictureGuard::inspect(png, 300 * 200).refusal, Refusal::None);
        QCOMPARE(PictureGuard::inspect(png, 300 * 200 - 1).refusal, Refusal::TooLarge);
    }

    // A refusal for size says by how much, for the bound that refused it.
    void tooLargeTexts_data()
    {
        using namespace HostilePictures;
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        const QByteArray tiny = jpeg(QSize(24, 16), Coding::Progressive);
        QTest::newRow("20000 x 15000") << claimingSize(jpeg(QSize(30, 20), Coding::Baseline), {20000, 15000})
                                       << "图片像素过多（20000×15000），不能超过2亿像素";
        QTest::newRow("cmyk progressive")
            << paddedScan(claimingSize(jpeg(QSize(24, 16), Coding::ProgressiveCmyk), {14142, 14142}), 400'000)
            << "图片像素过多（14142×14142），不能超过1.67亿像素";
        QTest::newRow("100 scans") << paddedScan(claimingSize(withScans(tiny, 100), {14142, 14142}), 400'000)
                                   << "图片像素过多（14142×14142），不能超过4896万像素";
        QTest::newRow("gif") << gifHolding({9000, 9000}, 20'000) << "图片像素过多（9000×9000），不能超过8000万像素";
        QTest::newRow("png side") << flatPng({1'200'000, 10}, 1, 0)
                                  << "图片像素过多（1200000×10），宽和高不能超过100万像素";
    }
    void tooLargeTexts()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        const PictureGuard::Verdict seen = PictureGuard::inspect(bytes);
        QCOMPARE(seen.refusal, Refusal::TooLarge);
        QCOMPARE(PictureGuard::tooLargeText(seen), text);
    }
    void pixelsTexts()
    {
        QCOMPARE(PictureGuard::pixelsText(200'000'000), QStringLiteral("2亿像素"));
        QCOMPARE(PictureGuard::pixelsText(150'000'000), QStringLiteral("1.5亿像素"));
        QCOMPARE(PictureGuard::pixelsText(167'724'716), QStringLiteral("1.67亿像素"));
        QCOMPARE(PictureGuard::pixelsText(80'000'000), QStringLiteral("8000万像素"));
        QCOMPARE(PictureGuard::pixelsText(1'000'000), QStringLiteral("100万像素"));
        QCOMPARE(PictureGuard::pixelsText(999), QStringLiteral("999像素"));
    }

    // Every length of a file cut short is walked within its bytes (the
    // sanitizers see any read past them), and none is taken for more than it holds.
    void cutAnywhere_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QSize size(40, 30);
        QTest::newRow("progressive") << HostilePictures::jpeg(size, HostilePictures::Coding::Progressive);
        QTest::newRow("cmyk") << HostilePictures::jpeg(size, HostilePictures::Coding::Cmyk);
        QTest::newRow("png") << ImageFixtures::png(ImageFixtures::photoLike(size));
        QTest::newRow("gif") << HostilePictures::gif(size);
        QTest::newRow("bmp") << saved(ImageFixtures::photoLike(size), "bmp");
    }
    void cutAnywhere()
    {
        QFETCH(QByteArray, bytes);
        for (qsizetype n = 0; n < bytes.size(); ++n) {
            const QByteArray cut = bytes.left(n); // its own allocation: a read past it is seen
            const PictureGuard::Verdict seen = PictureGuard::inspect(cut);
            QVERIFY(!seen.ok() || seen.size == QSize(40, 30));
        }
        QVERIFY(PictureGuard::inspect(bytes).ok());
    }

    // The codec's decodes ask the guard themselves, whoever calls them, and
    // what passes it but holds too little data for its frame fails in the
    // decoder: quickly, and never as a blank picture.
    void codecDecodesRefuseThem_data()
    {
        using namespace HostilePictures;
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray tiny = jpeg(QSize(24, 16), Coding::Progressive);
        QTest::newRow("progressive 14000 x 14000") << claimingSize(tiny, {14000, 14000});
        QTest::newRow("101 scans") << withScans(jpeg(QSize(64, 48), Coding::Progressive), 101);
        QTest::newRow("progressive 120 x 120 of 24 x 16") << claimingSize(tiny, {120, 120}); // past the guard
        QTest::newRow("baseline 120 x 120 of 24 x 16")
            << claimingSize(jpeg(QSize(24, 16), Coding::Baseline), {120, 120}); // past the guard
        QTest::newRow("cmyk 16400 x 8208") << claimingSize(jpeg(QSize(16, 8), Coding::Cmyk), {16400, 8208});
    }
    void codecDecodesRefuseThem()
    {
        QFETCH(QByteArray, bytes);
        const std::optional<JpegCodec::Header> header = JpegCodec::readHeader(bytes);
        QVERIFY(header);
        AllocationPeak peak;
        QString error;
        QVERIFY(JpegCodec::decode(bytes, 4, &error).isNull());
        QVERIFY(!error.isEmpty());
        QVERIFY(JpegCodec::decodeUpright(bytes, header->size, 1, QSize(64, 64)).isNull());
        QVERIFY(JpegCodec::decodeUpright(bytes, header->size, 1, QSize(100, 100)).isNull());
        if (qint64(header->size.width()) * header->size.height() <= 300 * 300) {
            std::vector<uchar> rgba(size_t(header->size.width()) * 4 * size_t(header->size.height()));
            QVERIFY(!JpegCodec::decodeRgbaInto(bytes, rgba.data(), header->size.width() * 4));
            // The strip decoder's callers ask the guard; past it, libjpeg's bounds hold there too.
            QVERIFY(!JpegStrips::decodeUprightInto(bytes, 3, rgba.data(), header->size.width() * 4));
        }
        QVERIFY2(peak.bytes() < 16 * 1024 * 1024, qPrintable(QString::number(peak.bytes())));
    }

    // libjpeg's own bounds, behind the guard: a frame whose coefficients pass
    // what a decompressor may hold is refused before they are allocated,
    // more than kMaxScans scans or kMaxScanBlocks blocks walked stop the
    // decoder, and data that ends before the frame does is a failure.
    void libjpegHasItsOwnBounds_data()
    {
        using namespace HostilePictures;
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        const QByteArray tiny = jpeg(QSize(24, 16), Coding::Progressive);
        // 2.7 GB of coefficients.
        QTest::newRow("progressive 30000 x 30000")
            << claimingSize(tiny, {30000, 30000}) << "Backing store not supported";
        // One scan over 100 million blocks, refused before it is walked.
        QTest::newRow("baseline 65500 x 65500")
            << claimingSize(jpeg(QSize(24, 16), Coding::Baseline), {65500, 65500}) << "too much work";
        QTest::newRow("101 scans") << withScans(jpeg(QSize(64, 48), Coding::Progressive), 101) << "too many scans";
        QTest::newRow("progressive 300 x 300 of 24 x 16") << claimingSize(tiny, {300, 300}) << "Premature end";
        QTest::newRow("baseline 300 x 300 of 24 x 16")
            << claimingSize(jpeg(QSize(24, 16), Coding::Baseline), {300, 300}) << "Premature end";
    }
    void libjpegHasItsOwnBounds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        AllocationPeak peak;
        JpegRows rows;
        bool read = rows.start(bytes, JpegRows::Layout::Rgba, 4);
        std::vector<uchar> line(read ? size_t(rows.width()) * 4 : 0);
        for (int y = 0; read && y < rows.height(); ++y) {
            uchar *into = line.data();
            read = rows.read(&into, 1);
        }
        QVERIFY(!read);
        QVERIFY2(rows.error().startsWith(error), qPrintable(rows.error()));
        QVERIFY2(peak.bytes() < 16 * 1024 * 1024, qPrintable(QString::number(peak.bytes())));
    }

    // CMYK is decoded by libjpeg as every other JPEG, scaled in the decoder,
    // and looks as Qt's reader shows it.
    void cmykAsQtShowsIt()
    {
        const QByteArray cmyk = HostilePictures::jpeg(QSize(64, 48), HostilePictures::Coding::Cmyk);
        const QImage ours = JpegCodec::decode(cmyk, 1);
        QCOMPARE(ours, readWithQt(cmyk));
        QCOMPARE(JpegCodec::decode(cmyk, 2).size(), QSize(32, 24));
        const QImage upright = JpegCodec::decodeUpright(cmyk, QSize(64, 48), 6, QSize(12, 16));
        QCOMPARE(upright.size(), QSize(12, 16));
        const QImage photo = ImageFixtures::photoLike(QSize(64, 48));
        QVERIFY(ImageFixtures::colourDistance(ours.pixelColor(40, 10), photo.pixelColor(40, 10)) < 60);
    }
};

QTEST_GUILESS_MAIN(TestPictureBombs)
#include "tst_picture_bombs.moc"
