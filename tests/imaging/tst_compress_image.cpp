#include "allocation_peak.h"
#include "global_pool_held.h"
#include "hostile_pictures.h"
#include "image_fixtures.h"
#include "imaging/compress_image.h"
#include "imaging/image_geometry.h"
#include "imaging/jpeg_strips.h"
#include "imaging/png_codec.h"
#include "imaging/unchanged_image.h"
#include "pool_threads.h"
#include "test_env.h"

#include <QCoroFuture>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <fcntl.h>
#include <future>
#include <latch>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <turbojpeg.h>
#include <unistd.h>

namespace {

// Compression level class of a PNG's zlib stream (FLEVEL of its header):
// 0 for levels 0-1, 1 for 2-5, 2 for 6, 3 for 7-9.
int pngLevelClass(const QByteArray &png)
{
    const qsizetype idat = png.indexOf("IDAT");
    return idat < 0 ? -1 : (quint8(png.at(idat + 5)) >> 6);
}

int jpegSubsampling(const QByteArray &jpeg)
{
    tjhandle h = tjInitDecompress();
    int w = 0, hgt = 0, sub = -1, cs = 0;
    tjDecompressHeader3(h, reinterpret_cast<const unsigned char *>(jpeg.constData()), jpeg.size(), &w, &hgt, &sub, &cs);
    tjDestroy(h);
    return sub;
}

QSize decodedSize(const QByteArray &bytes)
{
    return QImage::fromData(bytes).size();
}

bool isPng(const QByteArray &bytes)
{
    return bytes.startsWith("\x89PNG");
}

bool isRed(QRgb c)
{
    return qRed(c) > 150 && qBlue(c) < 100;
}

// The largest and the mean difference of any channel between two pictures of one size.
QPair<int, double> channelDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    double total = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            for (int shift = 0; shift < 32; shift += 8) {
                const int d = std::abs(int((p >> shift) & 0xff) - int((q >> shift) & 0xff));
                largest = std::max(largest, d);
                total += d;
            }
        }
    }
    return {largest, total / (4.0 * a.width() * a.height())};
}

} // namespace

class TestCompressImage : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    CompressJob job(const QString &name, const QByteArray &bytes, qint64 maxPixels = 2'000'000, int quality = 75)
    {
        const QString path = dir.filePath(name);
        ImageFixtures::writeFile(path, bytes);
        return CompressJob{path, name, bytes.size(), quality, maxPixels};
    }

private slots:
    void budgetRule_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qint64>("maxPixels");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("24 MP to 2 MP") << QSize(6000, 4000) << qint64(2'000'000) << QSize(1732, 1155);
        QTest::newRow("portrait") << QSize(4000, 6000) << qint64(2'000'000) << QSize(1154, 1731);
        QTest::newRow("exactly the budget") << QSize(2000, 1000) << qint64(2'000'000) << QSize(2000, 1000);
        QTest::newRow("one pixel over") << QSize(2001, 1000) << qint64(2'000'000) << QSize(2000, 1000);
        QTest::newRow("height rounds up") << QSize(301, 200) << qint64(15'000) << QSize(150, 100);
        QTest::newRow("height rounds down") << QSize(303, 200) << qint64(15'000) << QSize(150, 99);
        QTest::newRow("below") << QSize(800, 600) << qint64(2'000'000) << QSize(800, 600);
        QTest::newRow("2,000,001 pixels") << QSize(3, 666'667) << qint64(2'000'000) << QSize(2, 444'445);
        QTest::newRow("12 MP to 2 MP") << QSize(4000, 3000) << qint64(2'000'000) << QSize(1632, 1224);
        QTest::newRow("24 MP to 5 MP") << QSize(6000, 4000) << qint64(5'000'000) << QSize(2738, 1825);
    }
    void budgetRule()
    {
        QFETCH(QSize, size);
        QFETCH(qint64, maxPixels);
        QFETCH(QSize, expected);
        QCOMPARE(ImageGeometry::budgetSize(size, maxPixels), expected);
    }

    // A shrink averages the source pixels each output pixel covers, in
    // proportion to how much of each it covers.
    void resizedAverages_data()
    {
        QTest::addColumn<QImage>("source");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QList<QRgb>>("expected"); // row by row
        const auto picture = [](QImage::Format format, int w, int h, const QList<QRgb> &pixels) {
            QImage image(w, h, format);
            for (int i = 0; i < pixels.size(); ++i)
                image.setPixel(i % w, i / w, pixels[i]);
            return image;
        };
        QTest::newRow("two by two blocks")
            << picture(QImage::Format_RGB32, 4, 2,
                       {qRgb(10, 0, 0), qRgb(30, 0, 0), qRgb(50, 0, 200), qRgb(70, 0, 200), //
                        qRgb(20, 0, 0), qRgb(40, 0, 0), qRgb(60, 0, 100), qRgb(80, 0, 100)})
            << QSize(2, 1) << QList<QRgb>{qRgb(25, 0, 0), qRgb(65, 0, 150)};
        // Three to two: the middle pixel is shared, a third of each output.
        QTest::newRow("thirds") << picture(QImage::Format_RGB32, 3, 1,
                                           {qRgb(0, 0, 0), qRgb(90, 90, 90), qRgb(180, 180, 180)})
                                << QSize(2, 1) << QList<QRgb>{qRgb(30, 30, 30), qRgb(150, 150, 150)};
        QTest::newRow("thirds down") << picture(QImage::Format_RGB32, 1, 3,
                                                {qRgb(0, 0, 0), qRgb(90, 90, 90), qRgb(180, 180, 180)})
                                     << QSize(1, 2) << QList<QRgb>{qRgb(30, 30, 30), qRgb(150, 150, 150)};
        // Premultiplied: a transparent pixel adds nothing to the colour.
        QTest::newRow("premultiplied") << picture(QImage::Format_ARGB32_Premultiplied, 2, 1,
                                                  {qRgba(0, 0, 0, 0), qRgba(200, 0, 0, 200)})
                                       << QSize(1, 1) << QList<QRgb>{qRgba(100, 0, 0, 100)};
        QTest::newRow("one in eight") << picture(QImage::Format_RGB32, 8, 1, QList<QRgb>(8, qRgb(7, 77, 177)))
                                      << QSize(1, 1) << QList<QRgb>{qRgb(7, 77, 177)};
    }
    void resizedAverages()
    {
        QFETCH(QImage, source);
        QFETCH(QSize, size);
        QFETCH(QList<QRgb>, expected);
        const QImage out = ImageGeometry::resized(source, size);
        QCOMPARE(out.size(), size);
        QCOMPARE(out.format(), source.format());
        for (int i = 0; i < expected.size(); ++i) {
            const QRgb got = reinterpret_cast<const QRgb *>(out.constScanLine(i / size.width()))[i % size.width()];
            const QImage one(reinterpret_cast<const uchar *>(&got), 1, 1, source.format());
            const QImage want(reinterpret_cast<const uchar *>(&expected[i]), 1, 1, source.format());
            QVERIFY2(channelDifference(one, want).first <= 1,
                     qPrintable(QStringLiteral("pixel %1: %2, not %3").arg(i).arg(got, 8, 16).arg(expected[i], 8, 16)));
        }
    }

    // Photos shrink as Qt's smooth scaling shrinks them, give or take a
    // level, and without a piece of the work on Qt's global pool (where the
    // window's painting waits for its turn).
    void resizedShrinksOnTheCallingThread_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("to a third") << QSize(1000, 667);
        QTest::newRow("a little") << QSize(2738, 1825);
        QTest::newRow("to a tenth") << QSize(300, 200);
    }
    void resizedShrinksOnTheCallingThread()
    {
        QFETCH(QSize, size);
        const QImage photo = ImageFixtures::photoLike(QSize(3000, 2000));
        const QImage qts = photo.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        std::optional<QImage> out;
        {
            GlobalPoolHeld held;
            out = held.finishes([&] { return ImageGeometry::resized(photo, size); });
        }
        QVERIFY2(out, "the shrink waited for Qt's global pool");
        QCOMPARE(out->size(), size);
        const auto [largest, mean] = channelDifference(*out, qts);
        QVERIFY2(largest <= 12 && mean < 1.0, qPrintable(QStringLiteral("largest %1, mean %2").arg(largest).arg(mean)));
    }

    void scalesAFullSizePhoto()
    {
        // Size matters here: a 24 MP frame goes through the DCT-scaled decode.
        const QByteArray source = ImageFixtures::jpeg(ImageFixtures::photoLike(QSize(6000, 4000)), 85);
        const ImageResult r = compressImage(job(QStringLiteral("big.jpg"), source));
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(QSize(r.image->width, r.image->height), QSize(1732, 1155));
        QCOMPARE(decodedSize(r.image->bytes), QSize(1732, 1155));
        QCOMPARE(r.image->size, r.image->bytes.size());
        QCOMPARE(jpegSubsampling(r.image->bytes), int(TJSAMP_444));
    }

    void keepsAPictureWithinTheBudget()
    {
        const QByteArray source = ImageFixtures::jpeg(ImageFixtures::photoLike(QSize(400, 250)));
        const ImageResult r = compressImage(job(QStringLiteral("exact.jpg"), source, 100'000));
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(QSize(r.image->width, r.image->height), QSize(400, 250));
        QCOMPARE(decodedSize(r.image->bytes), QSize(400, 250));
    }

    // EXIF orientation is applied before any size is taken; the stored red
    // top-left corner ends where a viewer would show it.
    void orientation_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("redCorner"); // 0/1 per axis: left/right, top/bottom
        QTest::newRow("1") << 1 << QSize(150, 100) << QPoint(0, 0);
        QTest::newRow("2 mirrored") << 2 << QSize(150, 100) << QPoint(1, 0);
        QTest::newRow("3 upside down") << 3 << QSize(150, 100) << QPoint(1, 1);
        QTest::newRow("4 flipped") << 4 << QSize(150, 100) << QPoint(0, 1);
        QTest::newRow("5 transposed") << 5 << QSize(100, 150) << QPoint(0, 0);
        QTest::newRow("6 turned right") << 6 << QSize(100, 150) << QPoint(1, 0);
        QTest::newRow("7 transversed") << 7 << QSize(100, 150) << QPoint(1, 1);
        QTest::newRow("8 turned left") << 8 << QSize(100, 150) << QPoint(0, 1);
    }
    void orientation()
    {
        QFETCH(int, orientation);
        QFETCH(QSize, size);
        QFETCH(QPoint, redCorner);
        // Stored 300 x 200 with a budget of a quarter: the upright picture is halved.
        const QByteArray source =
            ImageFixtures::withExif(ImageFixtures::jpeg(ImageFixtures::markedCorner(QSize(300, 200))),
                                    {{QStringLiteral("Exif.Image.Orientation"), QString::number(orientation)},
                                     {QStringLiteral("Exif.Image.Make"), QStringLiteral("Canon")}});
        const ImageResult r = compressImage(job(QStringLiteral("turned.jpg"), source, 15'000));
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(QSize(r.image->width, r.image->height), size);
        const QImage out = QImage::fromData(r.image->bytes);
        QCOMPARE(out.size(), size);
        const int x = redCorner.x() ? out.width() - 3 : 2;
        const int y = redCorner.y() ? out.height() - 3 : 2;
        QVERIFY2(isRed(out.pixel(x, y)), qPrintable(QString::number(out.pixel(x, y), 16)));
        QVERIFY(!isRed(out.pixel(out.width() - 1 - x, out.height() - 1 - y)));
        // The EXIF block travels with the picture, upright now.
        QCOMPARE(ImageFixtures::exifValue(r.image->bytes, QStringLiteral("Exif.Image.Make")), QStringLiteral("Canon"));
        QCOMPARE(ImageFixtures::exifValue(r.image->bytes, QStringLiteral("Exif.Image.Orientation")),
                 QStringLiteral("1"));
    }

    void carriesTheExifBlock()
    {
        const QByteArray source = ImageFixtures::withExif(
            ImageFixtures::jpeg(ImageFixtures::photoLike(QSize(320, 240))),
            {{QStringLiteral("Exif.Image.Model"), QStringLiteral("X-T5")},
             {QStringLiteral("Exif.Photo.DateTimeOriginal"), QStringLiteral("2024:02:03 04:05:06")},
             {QStringLiteral("Exif.Photo.PixelXDimension"), QStringLiteral("320")},
             {QStringLiteral("Exif.Photo.PixelYDimension"), QStringLiteral("240")}});
        const ImageResult r = compressImage(job(QStringLiteral("tags.jpg"), source, 19'200));
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(QSize(r.image->width, r.image->height), QSize(160, 120));
        const QByteArray &out = r.image->bytes;
        QCOMPARE(ImageFixtures::exifValue(out, QStringLiteral("Exif.Image.Model")), QStringLiteral("X-T5"));
        QCOMPARE(ImageFixtures::exifValue(out, QStringLiteral("Exif.Photo.DateTimeOriginal")),
                 QStringLiteral("2024:02:03 04:05:06"));
        QCOMPARE(ImageFixtures::exifValue(out, QStringLiteral("Exif.Photo.PixelXDimension")), QStringLiteral("160"));
        // The values sent to the service are the source's own.
        QCOMPARE(r.image->exif.value(QStringLiteral("Model")), std::optional<QString>(QStringLiteral("X-T5")));
        QCOMPARE(r.image->exif.value(QStringLiteral("ExifImageWidth")), std::optional<QString>(QStringLiteral("320")));
    }

    void jpegFallback_data()
    {
        QTest::addColumn<qint64>("fileSize");
        QTest::addColumn<int>("subsampling");
        QTest::newRow("shorter than the file") << qint64(100'000'000) << int(TJSAMP_444);
        QTest::newRow("longer than the file") << qint64(1) << int(TJSAMP_420);
    }
    void jpegFallback()
    {
        QFETCH(qint64, fileSize);
        QFETCH(int, subsampling);
        CompressJob j =
            job(QStringLiteral("fallback.jpg"), ImageFixtures::jpeg(ImageFixtures::photoLike(QSize(200, 150))));
        j.fileSize = fileSize;
        const ImageResult r = compressImage(j);
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(jpegSubsampling(r.image->bytes), subsampling);
        QVERIFY(r.image->size > 0);
    }

    // The zlib level written is the level asked for: quality / 10, or 6 as the fallback.
    void pngLevels_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("quality");
        QTest::addColumn<qint64>("fileSize");
        QTest::addColumn<int>("levelClass");
        QTest::newRow("75 gives 7") << "photo.png" << 75 << qint64(100'000'000) << 3;
        QTest::newRow("upper-case extension") << "photo.PNG" << 75 << qint64(100'000'000) << 3;
        QTest::newRow("30 gives 3") << "photo.png" << 30 << qint64(100'000'000) << 1;
        QTest::newRow("5 gives 0") << "photo.png" << 5 << qint64(100'000'000) << 0;
        QTest::newRow("longer than the file: 6") << "photo.png" << 75 << qint64(1) << 2;
    }
    void pngLevels()
    {
        QFETCH(QString, name);
        QFETCH(int, quality);
        QFETCH(qint64, fileSize);
        QFETCH(int, levelClass);
        CompressJob j = job(name, ImageFixtures::png(ImageFixtures::photoLike(QSize(120, 90))), 2'000'000, quality);
        j.fileSize = fileSize;
        const ImageResult r = compressImage(j);
        QVERIFY2(r.ok(), qPrintable(r.error));
        QVERIFY(isPng(r.image->bytes));
        QCOMPARE(pngLevelClass(r.image->bytes), levelClass);
        QCOMPARE(decodedSize(r.image->bytes), QSize(120, 90));
    }
    void pngWriterLevels()
    {
        const QImage image = ImageFixtures::photoLike(QSize(64, 64));
        const int classOf[10] = {0, 0, 1, 1, 1, 1, 2, 3, 3, 3};
        for (int level = 0; level <= 9; ++level)
            QCOMPARE(pngLevelClass(PngCodec::encode(image, level)), classOf[level]);
        // Level 0 stores the rows without deflating them.
        QVERIFY(PngCodec::encode(image, 0).size() > 64 * 64 * 3);
    }

    void failsCleanly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("measured"); // an upload of the original, only measured, takes it
        const QByteArray good = ImageFixtures::jpeg(ImageFixtures::photoLike(QSize(200, 150)));
        QTest::newRow("truncated jpeg") << "cut.jpg" << good.left(good.size() / 2) << "无法识别的图片" << true;
        QTest::newRow("text named .jpg") << "notes.jpg" << QByteArray("just some text\n") << "无法识别的图片" << false;
        QTest::newRow("png named .jpg") << "misnamed.jpg" << ImageFixtures::png(ImageFixtures::photoLike(QSize(20, 20)))
                                        << "无法识别的图片" << true;
        QTest::newRow("jpeg named .png") << "misnamed.png" << good << "无法识别的图片" << true;
        QTest::newRow("empty file") << "empty.jpg" << QByteArray() << "无法读取文件" << false;
        // The frame header claims 20000 x 15000: refused before any decoding.
        QByteArray huge = good;
        const qsizetype sof = huge.indexOf("\xff\xc0");
        huge[sof + 5] = char(0x3a); // height 15000 = 0x3a98
        huge[sof + 6] = char(0x98);
        huge[sof + 7] = char(0x4e); // width 20000 = 0x4e20
        huge[sof + 8] = char(0x20);
        QTest::newRow("300 MP") << "huge.jpg" << huge << "图片像素过多（20000×15000），不能超过2亿像素" << true;
        // Headers that claim far more than the file holds: refused from the
        // headers, before a decoder allocates what they claim.
        using namespace HostilePictures;
        QTest::newRow("progressive 14000 x 14000 of 24 x 16")
            << "bomb.jpg" << claimingSize(jpeg(QSize(24, 16), Coding::Progressive), {14000, 14000}) << "无法识别的图片"
            << false;
        QTest::newRow("cmyk 16400 x 8208 of 16 x 8")
            << "cmyk.jpg" << claimingSize(jpeg(QSize(16, 8), Coding::Cmyk), {16400, 8208}) << "无法识别的图片" << false;
        QTest::newRow("png chunk of 687,868,256 bytes")
            << "chunk.png" << pngWithLongChunk(687'868'256) << "无法识别的图片" << false;
        QTest::newRow("png 14000 x 14000 of 20 x 10 rows")
            << "rows.png" << pngClaiming({14000, 14000}) << "无法识别的图片" << false;
        // What holds too little image data for its frame is never a blank
        // picture (this one passes the guard: its headers are whole and it is small).
        QTest::newRow("progressive 120 x 120 of 24 x 16")
            << "short.jpg" << claimingSize(jpeg(QSize(24, 16), Coding::Progressive), {120, 120}) << "无法识别的图片"
            << true;
    }
    void failsCleanly()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QFETCH(bool, measured);
        const CompressJob compressing = job(name, bytes);
        AllocationPeak peak; // what a few hundred bytes may cost
        const ImageResult r = compressImage(compressing);
        QVERIFY(!r.ok());
        QCOMPARE(r.error, message);
        // The queue's originals are only measured, from the same headers.
        const ImageResult unchanged = readUnchangedImage(compressing.file, bytes.size());
        QVERIFY2(peak.bytes() < 16 * 1024 * 1024, qPrintable(QString::number(peak.bytes())));
        QCOMPARE(unchanged.ok(), measured);
        if (!measured)
            QCOMPARE(unchanged.error, message);
    }

    // Pictures at the program's bounds come out within a few megabytes of
    // their result: a PNG far larger than the budget is shrunk as its rows
    // are read (a grey one of 36 MB, a 1-bit one of 200 MP in 24 KB), one
    // with texts of 7 MB each is read past them, and a mostly white JPEG
    // coded arithmetically (less than a bit a block) is a photo.
    void picturesAtTheBounds_data()
    {
        using namespace HostilePictures;
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("budget");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("grey"); // in the middle; -1: white in a corner
        QImage grey(6000, 6000, QImage::Format_Grayscale8);
        grey.fill(120);
        QTest::newRow("grey png 6000 x 6000")
            << "scan.png" << ImageFixtures::png(grey) << qint64(100'000) << QSize(316, 316) << 120;
        QTest::newRow("1-bit png 14142 x 14142")
            << "lineart.png" << flatPng({14142, 14142}, 1, 0) << qint64(2'000'000) << QSize(1414, 1414) << 0;
        QTest::newRow("png with 20 zTXt of 7 MB")
            << "notes.png" << pngWithTexts(Text::Compressed, 20, 7'000'000) << qint64(2'000'000) << QSize(20, 10) << -2;
        QTest::newRow("arithmetic, mostly white 6000 x 4000")
            << "product.jpg" << mostlyWhite({6000, 4000}, Coding::Arithmetic) << qint64(2'000'000) << QSize(1732, 1155)
            << -1;
    }
    void picturesAtTheBounds()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, budget);
        QFETCH(QSize, size);
        QFETCH(int, grey);
        const CompressJob compressing = job(name, bytes, budget);
        AllocationPeak peak;
        const ImageResult r = compressImage(compressing);
        QVERIFY2(peak.bytes() < 24 * 1024 * 1024, qPrintable(QString::number(peak.bytes())));
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(QSize(r.image->width, r.image->height), size);
        const QImage out = QImage::fromData(r.image->bytes);
        if (grey >= 0)
            QCOMPARE(qGray(out.pixel(size.width() / 2, size.height() / 2)), grey);
        else if (grey == -1)
            QVERIFY(qGray(out.pixel(2, 2)) > 250);
    }

    // A FIFO put in place of a chosen photo before its turn is refused at
    // once: opening it would wait for a writer and hold the worker for ever.
    void aFifoHoldsNoWorker_data()
    {
        QTest::addColumn<bool>("unchanged");
        QTest::newRow("compressed") << false;
        QTest::newRow("original") << true;
    }
    void aFifoHoldsNoWorker()
    {
        QFETCH(bool, unchanged);
        const QString pipe = dir.filePath(unchanged ? QStringLiteral("pipe-original.jpg") : QStringLiteral("pipe.jpg"));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
        auto reading = std::async(std::launch::async, [&] {
            return unchanged ? readUnchangedImage(pipe, 10) : compressImage({pipe, QStringLiteral("pipe.jpg"), 10});
        });
        if (reading.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            ::close(::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK)); // lets it go
            reading.wait();
            QFAIL("the open waited for a writer");
        }
        const ImageResult r = reading.get();
        QVERIFY(!r.ok());
        QCOMPARE(r.error, QStringLiteral("无法读取文件"));
    }

    // CMYK is decoded by libjpeg as every other JPEG, scaled in the decoder.
    void cmykJpeg()
    {
        const int w = 64, h = 48;
        QByteArray cmyk(w * h * 4, char(0));
        for (int i = 0; i < w * h; ++i)
            cmyk[i * 4] = char(200); // cyan
        tjhandle c = tjInitCompress();
        unsigned char *out = nullptr;
        unsigned long size = 0;
        QCOMPARE(tjCompress2(c, reinterpret_cast<const unsigned char *>(cmyk.constData()), w, w * 4, h, TJPF_CMYK, &out,
                             &size, TJSAMP_444, 90, 0),
                 0);
        const QByteArray jpeg(reinterpret_cast<const char *>(out), qsizetype(size));
        tjFree(out);
        tjDestroy(c);

        const ImageResult r = compressImage(job(QStringLiteral("cmyk.jpg"), jpeg, 768));
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(QSize(r.image->width, r.image->height), QSize(32, 24));
        QCOMPARE(decodedSize(r.image->bytes), QSize(32, 24));
    }

    // The profile's pictures: any picture, by its content, out as a plain
    // JPEG of quality 70 within the budget.
    void pictureJob_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qint64>("maxPixels");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("2,000,000 kept") << QSize(2000, 1000) << qint64(2'000'000) << QSize(2000, 1000);
        QTest::newRow("just over 2 MP") << QSize(1415, 1414) << qint64(2'000'000) << QSize(1414, 1413);
        QTest::newRow("12 MP to 2 MP") << QSize(4000, 3000) << qint64(2'000'000) << QSize(1632, 1224);
        QTest::newRow("5,000,000 kept") << QSize(2500, 2000) << qint64(5'000'000) << QSize(2500, 2000);
        QTest::newRow("5,000,001 scaled") << QSize(141, 35'461) << qint64(5'000'000) << QSize(140, 35'210);
    }
    void pictureJob()
    {
        QFETCH(QSize, size);
        QFETCH(qint64, maxPixels);
        QFETCH(QSize, expected);
        // A PNG named .png goes out as JPEG all the same, with no EXIF of its own.
        const QString path = dir.filePath(QStringLiteral("qr.png"));
        ImageFixtures::writeFile(path, ImageFixtures::png(ImageFixtures::photoLike(size)));
        const ImageResult r = compressImage(::pictureJob(path, maxPixels));
        QVERIFY2(r.ok(), qPrintable(r.error));
        QVERIFY(r.image->bytes.startsWith("\xff\xd8"));
        QCOMPARE(QSize(r.image->width, r.image->height), expected);
        QCOMPARE(decodedSize(r.image->bytes), expected);
    }

    // Quality 70 at 4:4:4 unless that is longer than the file; then quality
    // 60 at 4:2:0, kept however long.
    void pictureFallback_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<int>("subsampling");
        QTest::addColumn<bool>("longerThanFile");
        QImage flat(300, 300, QImage::Format_RGB32);
        flat.fill(QColor(0x20, 0x80, 0x40));
        QTest::newRow("flat PNG: JPEG longer") << ImageFixtures::png(flat) << int(TJSAMP_420) << true;
        QTest::newRow("detailed JPEG at 98")
            << ImageFixtures::jpeg(ImageFixtures::photoLike(QSize(300, 300)), 98, false) << int(TJSAMP_444) << false;
    }
    void pictureFallback()
    {
        QFETCH(QByteArray, source);
        QFETCH(int, subsampling);
        QFETCH(bool, longerThanFile);
        const QString path = dir.filePath(QStringLiteral("fallback-source"));
        ImageFixtures::writeFile(path, source);
        const ImageResult r = compressImage(::pictureJob(path, 2'000'000));
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(jpegSubsampling(r.image->bytes), subsampling);
        QCOMPARE(r.image->bytes.size() > source.size(), longerThanFile);
    }

    // A QR code on a clear background stays readable: what shows through is
    // white, not the black that dropping the alpha would leave.
    void pictureFlattensAlpha()
    {
        QImage clear(120, 120, QImage::Format_ARGB32);
        clear.fill(Qt::transparent);
        for (int y = 40; y < 80; ++y)
            for (int x = 40; x < 80; ++x)
                clear.setPixel(x, y, qRgb(0, 0, 0));
        const QString path = dir.filePath(QStringLiteral("clear.png"));
        ImageFixtures::writeFile(path, ImageFixtures::png(clear));
        const ImageResult r = compressImage(::pictureJob(path, 2'000'000));
        QVERIFY2(r.ok(), qPrintable(r.error));
        const QImage out = QImage::fromData(r.image->bytes);
        QVERIFY(qGray(out.pixel(5, 5)) > 245);
        QVERIFY(qGray(out.pixel(60, 60)) < 10);
    }

    // A photo's EXIF (its place, its camera) stays home; its orientation is applied.
    void pictureLeavesMetadataBehind()
    {
        const QByteArray source =
            ImageFixtures::withExif(ImageFixtures::jpeg(ImageFixtures::markedCorner(QSize(300, 200))),
                                    {{QStringLiteral("Exif.Image.Orientation"), QStringLiteral("6")},
                                     {QStringLiteral("Exif.Image.Make"), QStringLiteral("Canon")}});
        const QString path = dir.filePath(QStringLiteral("turned.jpeg"));
        ImageFixtures::writeFile(path, source);
        const ImageResult r = compressImage(::pictureJob(path, 2'000'000));
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(QSize(r.image->width, r.image->height), QSize(200, 300));
        QVERIFY(ImageFixtures::exifValue(r.image->bytes, QStringLiteral("Exif.Image.Make")).isEmpty());
    }

    void missingFile()
    {
        const ImageResult r =
            compressImage({dir.filePath(QStringLiteral("gone.jpg")), QStringLiteral("gone.jpg"), 10, 75, 2'000'000});
        QVERIFY(!r.ok());
        QCOMPARE(r.error, QStringLiteral("无法读取文件"));
    }

    // Every worker stands kWorkerNiceStep behind the UI thread, whatever nice
    // the program started with (a launcher's `nice -n 10`), and follows a UI
    // thread lowered later; the UI thread keeps its own priority, also where a
    // strip encode runs strips on the caller.
    void workersGiveWayToTheUi()
    {
        const auto niceHere = [] { return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())); };
        // One job on each worker at once: none finishes before all have started.
        const auto workerNices = [&niceHere] {
            const int workers = imagingPool().maxThreadCount();
            auto started = std::make_shared<std::latch>(workers);
            QList<QFuture<int>> jobs;
            for (int i = 0; i < workers; ++i) {
                jobs << onPicturePool([started, niceHere] {
                    started->arrive_and_wait();
                    return niceHere();
                });
            }
            QList<int> nices;
            for (const QFuture<int> &f : std::as_const(jobs))
                nices << await([](QFuture<int> job) -> QCoro::Task<int> { co_return co_await job; }(f));
            return nices;
        };
        const int ui = niceHere();
        for (int nice : workerNices())
            QCOMPARE(nice, workerNiceFor(ui));

        if (ui + 3 > kLowestNice)
            QSKIP("started too low to lower the UI thread further");
        QCOMPARE(::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), ui + 3), 0);
        for (int nice : workerNices())
            QCOMPARE(nice, workerNiceFor(ui + 3));
        WorkPools::giveWayToTheUi();
        QVERIFY(!JpegStrips::encode444(ImageFixtures::photoLike(QSize(640, 480), 3), 80, &imagingPool(), 8).isEmpty());
        QCOMPARE(niceHere(), ui + 3);
    }

    // Several jobs at once in the pool, XMP packets and all (exiv2's toolkit
    // is shared between the workers).
    void runsInThePool()
    {
        QVERIFY(imagingPool().maxThreadCount() <= kMaxImagingThreads);
        QList<CompressJob> jobs;
        for (int i = 0; i < 8; ++i) {
            QByteArray bytes = ImageFixtures::jpeg(ImageFixtures::photoLike(QSize(300 + i, 200), i));
            bytes = ImageFixtures::withXmpPacket(
                bytes,
                QStringLiteral("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                               "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
                               "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmp:Rating=\"%1\"/></rdf:RDF></x:xmpmeta>")
                    .arg(i % 6));
            jobs << job(QStringLiteral("pool%1.jpg").arg(i), bytes, 15'000);
        }
        QList<QFuture<ImageResult>> futures;
        for (const CompressJob &j : jobs)
            futures << compressImageAsync(j);
        for (int i = 0; i < futures.size(); ++i) {
            const ImageResult r =
                await([](QFuture<ImageResult> f) -> QCoro::Task<ImageResult> { co_return co_await f; }(futures.at(i)));
            QVERIFY2(r.ok(), qPrintable(r.error));
            QCOMPARE(r.image->exif.value(QStringLiteral("Rating")), std::optional<QString>(QString::number(i % 6)));
            const QSize expected = ImageGeometry::budgetSize(QSize(300 + i, 200), 15'000);
            QCOMPARE(QSize(r.image->width, r.image->height), expected);
        }
    }
};

QTEST_GUILESS_MAIN(TestCompressImage)
#include "tst_compress_image.moc"
