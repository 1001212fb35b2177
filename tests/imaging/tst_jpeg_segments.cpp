// What the program reads of a JPEG's segments itself, once over its headers:
// how a photo stands (one reading for every path that turns one), its
// colour profile, and the few segments exiv2 reads the tags from. Fixtures
// are real JPEGs with segments added (hostile_pictures.h).

#include "hostile_pictures.h"
#include "image_fixtures.h"
#include "imaging/compress_image.h"
#include "imaging/exiv2_support.h"
#include "imaging/image_loader.h"
#include "imaging/image_metadata.h"
#include "imaging/jpeg_segments.h"
#include "imaging/picture_guard.h"
#include "imaging/tool_compress.h"
#include "imaging/watermark_export.h"
#include "imaging/watermark_util.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray photo(QSize size = QSize(60, 40))
{
    return ImageFixtures::jpeg(ImageFixtures::photoLike(size));
}

// A big-endian EXIF block with only `orientation`, stored as `type` (3 SHORT, 4 LONG).
QByteArray motorolaOrientation(const QByteArray &jpeg, int orientation, int type)
{
    QByteArray exif("Exif\0\0MM\0*\0\0\0\x08\0\x01\x01\x12", 18);
    exif += char(0);
    exif += char(type);
    exif += QByteArray("\0\0\0\x01", 4);
    exif += type == 3 ? QByteArray("\0", 1) + char(orientation) + QByteArray(2, '\0')
                      : QByteArray(3, '\0') + char(orientation);
    exif += QByteArray(4, '\0');
    QByteArray segment("\xFF\xE1", 2);
    segment += char((exif.size() + 2) >> 8);
    segment += char((exif.size() + 2) & 0xFF);
    return jpeg.left(2) + segment + exif + jpeg.mid(2);
}

} // namespace

class TestJpegSegments : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void initTestCase() { QVERIFY(Exiv2Support::ensureReady()); }

    void orientation_data()
    {
        using HostilePictures::withOrientation;
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("orientation");
        QTest::newRow("none") << photo() << 1;
        QTest::newRow("6, Intel order") << withOrientation(photo(), 6) << 6;
        QTest::newRow("8, Motorola order, SHORT") << motorolaOrientation(photo(), 8, 3) << 8;
        QTest::newRow("3, as a LONG") << motorolaOrientation(photo(), 3, 4) << 3;
        QTest::newRow("9 is none") << withOrientation(photo(), 9) << 1;
        // A directory claiming more entries than its block holds is damaged:
        // what it says is not believed, whoever reads it.
        QTest::newRow("65,535 entries claimed") << withOrientation(photo(), 6, 65535) << 1;
        QTest::newRow("2 entries claimed, 1 there") << withOrientation(photo(), 6, 2) << 1;
        QTest::newRow("the first EXIF block decides") << withOrientation(withOrientation(photo(), 5), 6) << 6;
        QTest::newRow("written by exiv2")
            << ImageFixtures::withExif(photo(), {{QStringLiteral("Exif.Image.Orientation"), QStringLiteral("7")}}) << 7;
        QTest::newRow("not a JPEG") << ImageFixtures::png(ImageFixtures::photoLike(QSize(8, 8))) << 1;
    }
    void orientation()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, orientation);
        QCOMPARE(JpegSegments::orientation(bytes), orientation);
        QCOMPARE(Exiv2Support::read(bytes).orientation, orientation);
    }

    // Every path stands a photo the same way: the thumbnail and the
    // watermark once read it with Qt's reader, the uploads and the compress
    // tool with exiv2, and a damaged directory turned it in one and not the other.
    void everyPathStandsItTheSameWay_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("upright");
        QTest::newRow("turned") << HostilePictures::withOrientation(photo(), 6) << QSize(40, 60);
        QTest::newRow("damaged directory") << HostilePictures::withOrientation(photo(), 6, 65535) << QSize(60, 40);
    }
    void everyPathStandsItTheSameWay()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, upright);
        const QString path = dir.filePath(QStringLiteral("%1.jpg").arg(QTest::currentDataTag()));
        QVERIFY(ImageFixtures::writeFile(path, bytes));

        QCOMPARE(ImageLoader::decode(bytes, QSize(600, 600)).size(), upright);
        QCOMPARE(*readUprightSize(bytes), upright);
        const ImageResult upload = compressImage({path, QStringLiteral("a.jpg")});
        QVERIFY2(upload.ok(), qPrintable(upload.error));
        QCOMPARE(QSize(upload.image->width, upload.image->height), upright);
        // The compress tool turns the pixels when it scales them (else it keeps them and their EXIF).
        const ToolCompressResult tool = compressToolImage({path, 75, 600});
        QVERIFY2(tool.ok(), qPrintable(tool.error));
        QCOMPARE(tool.size, upright / 2);
        const WatermarkResult marked =
            WaterMarkUtil::addMultiTextMark({0, 0, 0}, QStringLiteral("m"), 10, path, 0.5, QSizeF(60, 60), 0);
        QVERIFY2(marked.ok(), qPrintable(marked.error));
        QCOMPARE(QSize(marked.image.width, marked.image.height), upright);
        QCOMPARE(WaterMarkUtil::loadImageByFile(path, 30).size(), QSize(30, 30 * upright.height() / upright.width()));
    }

    // A profile split over many segments is joined in one pass, by the
    // chunks' numbers; chunks that do not number 1..n once each make none.
    void profile()
    {
        const QByteArray split = HostilePictures::withProfile(photo(), 255 * 1000, 255);
        const QByteArray profile = JpegSegments::iccProfile(split);
        QCOMPARE(profile.size(), 255 * 1000);
        QCOMPARE(profile.mid(36, 4), QByteArray("acsp"));
        QCOMPARE(Exiv2Support::read(split).icc, profile);
        // The chunks in another order: joined by their numbers.
        const QByteArray two = HostilePictures::withProfile(photo(), 2000, 2);
        const qsizetype second = two.indexOf("ICC_PROFILE", two.indexOf("ICC_PROFILE") + 1) - 4;
        const QByteArray swapped = two.left(2) + two.mid(second, 1018) + two.mid(2, 1018) + two.mid(2 + 2036);
        QCOMPARE(JpegSegments::iccProfile(swapped), JpegSegments::iccProfile(two));
        // A chunk twice, or one missing.
        QVERIFY(JpegSegments::iccProfile(two.left(2) + two.mid(2, 1018) + two.mid(2)).isEmpty());
        QVERIFY(JpegSegments::iccProfile(two.left(2) + two.mid(2 + 1018)).isEmpty());
        QVERIFY(JpegSegments::iccProfile(photo()).isEmpty());
    }

    // exiv2 reads the tags from the first EXIF block and the XMP packet
    // alone: the same values as from the whole file, the profile carried
    // into an upload's copy as before.
    void exiv2ReadsTheTagsAlone()
    {
        const QByteArray tagged = ImageFixtures::withExif(
            photo(), {{QStringLiteral("Exif.Image.Model"), QStringLiteral("EOS R5")},
                      {QStringLiteral("Exif.Photo.DateTimeOriginal"), QStringLiteral("2023:05:01 12:34:56")}});
        const QByteArray withAll =
            HostilePictures::withProfile(HostilePictures::withSegments(tagged, 0xFE, 200), 255 * 100, 255);
        QCOMPARE(getExifMap(withAll), getExifMap(tagged));
        QCOMPARE(getExifMap(withAll).value(QStringLiteral("Model")), QStringLiteral("EOS R5"));
        const QByteArray segments = JpegSegments::tagSegments(withAll);
        QVERIFY(segments.size() < tagged.size());
        const QString path = dir.filePath(QStringLiteral("profiled.jpg"));
        QVERIFY(ImageFixtures::writeFile(path, withAll));
        const ImageResult upload = compressImage({path, QStringLiteral("profiled.jpg")});
        QVERIFY2(upload.ok(), qPrintable(upload.error));
        QCOMPARE(JpegSegments::iccProfile(upload.image->bytes), JpegSegments::iccProfile(withAll));
        QCOMPARE(ImageFixtures::exifValue(upload.image->bytes, QStringLiteral("Exif.Image.Model")),
                 QStringLiteral("EOS R5"));
    }

    // A flood of small segments: the guard counts them (a camera writes a
    // few dozen), so no reader walks the square of 120,000; as many as it
    // takes are read as any photo's.
    void floodsOfSegments_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("admitted");
        QTest::newRow("500 comments") << HostilePictures::withSegments(photo(), 0xFE, 500) << true;
        QTest::newRow("512 comments") << HostilePictures::withSegments(photo(), 0xFE, 512) << false;
        QTest::newRow("120,000 comments") << HostilePictures::withSegments(photo(), 0xFE, 120'000) << false;
        QTest::newRow("600 APP1 segments") << HostilePictures::withSegments(photo(), 0xE1, 600, "x") << false;
        QTest::newRow("a profile in 255 segments and 240 comments")
            << HostilePictures::withSegments(HostilePictures::withProfile(photo(), 255 * 100, 255), 0xFE, 240) << true;
    }
    void floodsOfSegments()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, admitted);
        const PictureGuard::Verdict seen = PictureGuard::inspect(bytes);
        QCOMPARE(seen.ok(), admitted);
        QCOMPARE(ImageLoader::decode(bytes, QSize(30, 30)).isNull(), !admitted);
        const QString path = dir.filePath(QStringLiteral("flood.jpg"));
        QVERIFY(ImageFixtures::writeFile(path, bytes));
        const ImageResult upload = compressImage({path, QStringLiteral("flood.jpg")});
        QCOMPARE(upload.ok(), admitted);
        if (!admitted)
            QCOMPARE(upload.error, QStringLiteral("无法识别的图片"));
    }
};

QTEST_MAIN(TestJpegSegments)
#include "tst_jpeg_segments.moc"
