// The batch compress tool's job: sizes, formats by content, the fallback,
// the EXIF block after JFIF, chroma read back from the frame header, files
// that are no photo, and outputs that never overwrite anything.

#include "allocation_peak.h"
#include "filetools/compress_output.h"
#include "filetools/plain_folder.h"
#include "hostile_pictures.h"
#include "image_fixtures.h"
#include "imaging/image_geometry.h"
#include "imaging/tool_compress.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One marker segment as segments() cuts it out of a JPEG: the marker's second byte without its
// 0xFF, and the payload without the two length bytes. samplingOf() and markers() index into body
// on that footing, so body[0] is the first byte after the length.
struct Segment
{
    quint8 marker;
    QByteArray body;
};

// The JPEG's marker segments up to the first scan.
QList<Segment> segments(const QByteArray &jpeg)
{
    QList<Segment> out;
    // Starts at 2 to step over the start-of-image marker, which has no length field.
    qsizetype i = 2;
    // The next four bytes must be there (0xFF, marker, two of length), and a byte other than 0xFF
    // where a marker belongs ends the walk, so cut or odd data gives a shorter list instead of a
    // read past the end.
    while (i + 4 <= jpeg.size() && quint8(jpeg[i]) == 0xFF) {
        const quint8 marker = quint8(jpeg[i + 1]);
        const int length = (quint8(jpeg[i + 2]) << 8) | quint8(jpeg[i + 3]);
        // The stored length counts its own two bytes but not the marker. With a length of 16, the
        // payload is the 14 bytes from i + 4 and the next segment begins at i + 18.
        out.append({marker, jpeg.mid(i + 4, length - 2)});
        // After the scan header comes entropy-coded data, which is not laid out as segments, so
        // the walk cannot go on. The scan header itself is kept as the last entry.
        if (marker == 0xDA)
            break;
        i += 2 + length;
    }
    return out;
}

// Horizontal x vertical sampling of each component, from the SOF0 segment ("11 11 11" is 4:4:4).
QString samplingOf(const QByteArray &jpeg)
{
    for (const Segment &s : segments(jpeg)) {
        if (s.marker == 0xC0) {
            QStringList parts;
            // In a frame header's body, one byte of precision and two each of height and width
            // come first, so the component count is at index 5. Three bytes per component follow
            // (id, sampling, table), which puts the sampling of component 1 at 6 + 3 + 1 = 10.
            // Printed in hex, its two digits are the horizontal and vertical factors: 0x22 reads
            // "22", two by two.
            for (int c = 0; c < quint8(s.body[5]); ++c)
                parts << QString::number(quint8(s.body[6 + c * 3 + 1]), 16);
            return parts.join(' ');
        }
    }
    // An empty string means that no baseline frame header came before the scan, as in a
    // progressive file, whose frame marker is C2.
    return {};
}

// Lists the segments in file order as one line of hex markers, such as "E0:JFIF E1:Exif DB C0".
// Only E0, E1 and E2 carry a colon and the first four bytes of their payload, so that the tests
// can tell what kind of block each one is and match on "E2:".
QString markers(const QByteArray &jpeg)
{
    QStringList out;
    for (const Segment &s : segments(jpeg)) {
        QString m = QString::number(s.marker, 16).toUpper();
        if (s.marker == 0xE0 || s.marker == 0xE1 || s.marker == 0xE2)
            m += QLatin1Char(':') + QString::fromLatin1(s.body.left(4));
        out << m;
    }
    return out.join(' ');
}

} // namespace

// Most tests build a picture in memory, write it with put(), run compressToolImage() on the path
// and decode the returned bytes again to check them. Only outputsNeverOverwrite() goes on to files
// written into a folder. Where memory is bounded, the AllocationPeak is created after the input is
// on disk and read before the output is decoded, so that the test's own pictures stay out of the
// figure.
class TestToolCompress : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // Files go into the one folder the test object owns, so a later row that uses the same name
    // replaces the earlier row's file.
    QString put(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        ImageFixtures::writeFile(path, bytes);
        return path;
    }

private slots:
    void sizes_data()
    {
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("size"); // the tool's setting, millions of pixels
        QTest::addColumn<QSize>("expected");
        QTest::addColumn<QString>("expectedOrientation");
        // 2500 x 2000 is 5,000,000 pixels, exactly the budget: the limit itself still counts as
        // within it.
        QTest::newRow("exactly the limit") << QSize(2500, 2000) << 1 << 5 << QSize(2500, 2000) << "1";
        // The scale is the square root of 5/24, about 0.4564, giving 1825.7 x 2738.6. Both sides
        // are cut down, not rounded: 1825 x 2738 is 4,996,850 pixels, while 1826 x 2739 would be
        // 5,001,414 and over the budget.
        QTest::newRow("portrait 24 MP") << QSize(4000, 6000) << 1 << 5 << QSize(1825, 2738) << "1";
        QTest::newRow("landscape 24 MP") << QSize(6000, 4000) << 1 << 5 << QSize(2738, 1825) << "1";
        // Orientation 6 means that the stored picture is shown a quarter turn round. When it is
        // scaled the turn is made in the pixels, so width and height swap and the tag has to
        // become 1, or viewers would turn it twice.
        QTest::newRow("turned before scaling") << QSize(6000, 4000) << 6 << 5 << QSize(1825, 2738) << "1";
        // 6 MP is under the 20 MP budget, so the pixels keep their stored layout and the tag must
        // stay 6 for the photo to be shown upright.
        QTest::newRow("not scaled, not turned") << QSize(3000, 2000) << 6 << 20 << QSize(3000, 2000) << "6";
    }
    void sizes()
    {
        QFETCH(QSize, stored);
        QFETCH(int, orientation);
        QFETCH(int, size);
        QFETCH(QSize, expected);
        QFETCH(QString, expectedOrientation);
        const QByteArray source = ImageFixtures::withExif(ImageFixtures::jpeg(ImageFixtures::photoLike(stored), 80),
                                                          {{"Exif.Image.Orientation", QString::number(orientation)}});
        const ToolCompressResult r = compressToolImage({put("size.jpg", source), 75, qint64(size) * 1'000'000});
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.size, expected);
        // QImage::fromData() does not apply the EXIF orientation, so this is the size as stored in
        // the file, checked apart from the size the result reports.
        QCOMPARE(QImage::fromData(r.bytes).size(), expected);
        QCOMPARE(ImageFixtures::exifValue(r.bytes, "Exif.Image.Orientation"), expectedOrientation);
    }

    // The content decides how a file is read; the name's extension how it is written.
    void formats_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("pngContent");
        QTest::addColumn<bool>("pngOut");
        QTest::newRow("jpeg") << "a.jpg" << false << false;
        QTest::newRow("capital extension") << "B.JPG" << false << false;
        QTest::newRow("png named .jpg") << "c.jpg" << true << false;
        QTest::newRow("png") << "d.png" << true << true;
        QTest::newRow("jpeg named .png") << "e.PNG" << false << true;
        QTest::newRow("jpeg named .jpeg") << "f.jpeg" << false << false;
    }
    void formats()
    {
        QFETCH(QString, name);
        QFETCH(bool, pngContent);
        QFETCH(bool, pngOut);
        const QImage picture = ImageFixtures::photoLike(QSize(320, 200));
        const QByteArray source = pngContent ? ImageFixtures::png(picture) : ImageFixtures::jpeg(picture, 95);
        const ToolCompressResult r = compressToolImage({put(name, source), 75, 5'000'000});
        QVERIFY2(r.ok(), qPrintable(r.error));
        // The first bytes of the output show its real format: the PNG signature, or a JPEG start
        // marker followed by the 0xFF of the next one. Checking both rules out an output that is
        // neither.
        QCOMPARE(r.bytes.startsWith("\x89PNG"), pngOut);
        QCOMPARE(r.bytes.startsWith("\xFF\xD8\xFF"), !pngOut);
        QCOMPARE(QImage::fromData(r.bytes).size(), QSize(320, 200));
    }

    // Baseline, 4:4:4 as the frame header says, EXIF right after JFIF, no
    // colour profile, unless the result was longer than the file.
    void jpegLayout_data()
    {
        QTest::addColumn<int>("sourceQuality");
        QTest::addColumn<bool>("fallback");
        QTest::addColumn<QString>("sampling");
        QTest::newRow("shorter than the file") << 98 << false << "11 11 11";
        // A source saved at quality 5 is so small that the first result comes out longer than it.
        // That sets off the second encoding, whose halved chroma shows as "22" for the first
        // component against "11" for the other two.
        QTest::newRow("longer: quality 60, 4:2:0") << 5 << true << "22 11 11";
    }
    void jpegLayout()
    {
        QFETCH(int, sourceQuality);
        QFETCH(bool, fallback);
        QFETCH(QString, sampling);
        QImage picture = ImageFixtures::photoLike(QSize(400, 300));
        QByteArray source = ImageFixtures::withExif(ImageFixtures::jpeg(picture, sourceQuality),
                                                    {{"Exif.Image.Make", "Canon"}, {"Exif.Image.Model", "EOS R5"}});
        const ToolCompressResult r = compressToolImage({put("layout.jpg", source), 90, 5'000'000});
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.fallback, fallback);
        if (fallback)
            QVERIFY(r.bytes.size() > source.size()); // kept whatever its length
        QCOMPARE(samplingOf(r.bytes), sampling);
        // The space after "Exif" makes sure that the EXIF block is the second segment and that
        // another one follows it.
        QVERIFY2(markers(r.bytes).startsWith("E0:JFIF E1:Exif "), qPrintable(markers(r.bytes)));
        QVERIFY(!markers(r.bytes).contains("E2:"));
        QVERIFY(!markers(r.bytes).contains("C2")); // not progressive
        QCOMPARE(ImageFixtures::exifValue(r.bytes, "Exif.Image.Make"), QString("Canon"));
    }

    void filesThatAreNoPhotoFailCleanly_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        const QByteArray jpeg = ImageFixtures::jpeg(ImageFixtures::photoLike(QSize(300, 200)));
        // An empty file gets the message for a file that cannot be read, not the one for content
        // that is no picture.
        QTest::newRow("empty") << QByteArray() << "无法读取文件";
        QTest::newRow("text") << QByteArray("not a photo at all") << "无法识别的图片";
        QTest::newRow("jpeg cut short") << jpeg.left(jpeg.size() / 2) << "无法识别的图片";
        // Twenty bytes cannot hold the start marker and a three-component frame header, which take
        // 2 + 19, so not even the size is known.
        QTest::newRow("jpeg header only") << jpeg.left(20) << "无法识别的图片";
        // Headers that claim far more than the file holds, refused from the headers.
        using namespace HostilePictures;
        // The local jpeg above hides the function of that name in HostilePictures, hence the
        // qualified call in spite of the using directive.
        QTest::newRow("progressive 14000 x 14000 of 24 x 16")
            << claimingSize(HostilePictures::jpeg(QSize(24, 16), Coding::Progressive), {14000, 14000})
            << "无法识别的图片";
        QTest::newRow("cmyk 16400 x 8208 of 16 x 8")
            << claimingSize(HostilePictures::jpeg(QSize(16, 8), Coding::Cmyk), {16400, 8208}) << "无法识别的图片";
        QTest::newRow("png chunk of 687,868,256 bytes") << pngWithLongChunk(687'868'256) << "无法识别的图片";
        // 9 MP is within the limit of 80 million, so this one is refused for what it claims; the
        // next, at 192 MP, is past the limit and gets the message with its size.
        QTest::newRow("gif screen 3000 x 3000") << gifOnScreen({3000, 3000}) << "无法识别的图片";
        QTest::newRow("gif screen 16000 x 12000")
            << gifOnScreen({16000, 12000}) << "图片像素过多（16000×12000），不能超过8000万像素";
        QTest::newRow("bmp 3000 x 3000 run-length") << bmpClaiming({3000, 3000}, true) << "无法识别的图片";
        QTest::newRow("ppm 14000 x 14000") << QByteArray("P6\n14000 14000\n255\n") << "无法识别的图片";
    }
    void filesThatAreNoPhotoFailCleanly()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        const QString path = put("bad.jpg", bytes);
        AllocationPeak peak; // what a few hundred bytes may cost
        const ToolCompressResult r = compressToolImage({path, 75, 5'000'000});
        // Read before the missing file is tried below. The 14000 x 14000 rows would need 784 MB at
        // four bytes a pixel, so allocating by the claimed size cannot pass.
        QVERIFY2(peak.bytes() < 16 * 1024 * 1024, qPrintable(QString::number(peak.bytes())));
        QVERIFY(!r.ok());
        QCOMPARE(r.error, error);
        QVERIFY(!compressToolImage({dir.filePath("missing.jpg"), 75, 5'000'000}).ok());
    }

    // A worker keeps its pictures' memory from one photo to the next: each
    // photo of a run comes out as itself, scaled or not, when the size stays
    // and when it changes, and one that fails in between leaves the next whole.
    void photosInARowComeOutAsThemselves_data()
    {
        QTest::addColumn<qint64>("maxPixels");
        // Both sizes used, 307,200 and 480,000 pixels, lie above 100,000 and below 1,000,000, so
        // each row puts every whole photo through the same path.
        QTest::newRow("scaled") << qint64(100'000);
        QTest::newRow("as they are") << qint64(1'000'000);
    }
    void photosInARowComeOutAsThemselves()
    {
        QFETCH(qint64, maxPixels);
        // An invalid colour: that photo cut short.
        const QList<std::pair<QSize, QColor>> photos = {{QSize(640, 480), QColor(200, 30, 30)},
                                                        {QSize(640, 480), QColor(30, 60, 200)},
                                                        {QSize(800, 600), QColor(40, 180, 60)},
                                                        {QSize(640, 480), QColor(220, 200, 40)},
                                                        {QSize(640, 480), QColor()},
                                                        {QSize(640, 480), QColor(90, 20, 140)}};
        // The photos run one after another on this thread, so that memory kept from one is there
        // for the next. The order matters: same size, larger, smaller again, a failure, then a
        // whole photo. Neighbours differ in colour, so pixels left from the one before would show.
        for (const auto &[size, colour] : photos) {
            QImage picture(size, QImage::Format_RGB32);
            picture.fill(colour.isValid() ? colour : QColor(Qt::white));
            const QByteArray jpeg = ImageFixtures::jpeg(picture, 95);
            if (!colour.isValid()) {
                QVERIFY(!compressToolImage({put("broken.jpg", jpeg.left(jpeg.size() / 2)), 75, maxPixels}).ok());
                continue;
            }
            const ToolCompressResult r = compressToolImage({put("one.jpg", jpeg), 75, maxPixels});
            QVERIFY2(r.ok(), qPrintable(r.error));
            const QImage out = QImage::fromData(r.bytes);
            QCOMPARE(out.size(), ImageGeometry::budgetSize(size, maxPixels));
            // The two corners and the centre are looked at, so a picture filled only in part, or
            // with a stale first or last row, is caught.
            for (const QPoint at :
                 {QPoint(0, 0), QPoint(out.width() / 2, out.height() / 2), QPoint(out.width() - 1, out.height() - 1)}) {
                const QColor got = out.pixelColor(at);
                QVERIFY2(ImageFixtures::colourDistance(got, colour) < 24,
                         qPrintable(QStringLiteral("%1 at %2,%3").arg(got.name()).arg(at.x()).arg(at.y())));
            }
        }
    }

    // A CMYK photo is scaled in the decoder like any other JPEG: the
    // full-size picture (24 MB here) never exists, and it keeps its colours.
    void cmykScaledInTheDecoder()
    {
        const QString path = put("cmyk.jpg", HostilePictures::jpeg(QSize(3000, 2000), HostilePictures::Coding::Cmyk));
        AllocationPeak peak;
        const ToolCompressResult r = compressToolImage({path, 75, 300'000});
        QVERIFY2(peak.bytes() < 12 * 1024 * 1024, qPrintable(QString::number(peak.bytes())));
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.size, ImageGeometry::budgetSize(QSize(3000, 2000), 300'000));
        const QImage out = QImage::fromData(r.bytes);
        // Made only after the peak has been read, since this picture alone takes 24 MB, twice the
        // bound.
        const QImage photo = ImageFixtures::photoLike(QSize(3000, 2000));
        const QPoint at(out.width() / 3, out.height() / 3);
        // Maps the point back to the full-size photo, multiplying before dividing: 3000 /
        // out.width() on its own would be a whole-number division and lose the fraction. One
        // factor serves both axes because the proportions are kept. The wide tolerance leaves room
        // for the CMYK conversion, the scaling and the JPEG loss.
        QVERIFY(ImageFixtures::colourDistance(out.pixelColor(at), photo.pixelColor(at * 3000 / out.width())) < 60);
    }

    // 10000 x 10000 as RGB would take 400 MB decoded whole: it is scaled as
    // its rows are read, and never exists whole.
    void hundredMegapixelsDecode()
    {
        QImage big(10000, 10000, QImage::Format_RGB32);
        big.fill(QColor(40, 90, 160));
        const QString path = put("huge.png", ImageFixtures::png(big));
        // Lets go of the 400 MB source before measuring, so that it is not held while the tool
        // runs.
        big = QImage();
        AllocationPeak peak;
        const ToolCompressResult r = compressToolImage({path, 75, 5'000'000});
        QVERIFY2(peak.bytes() < 64 * 1024 * 1024, qPrintable(QString::number(peak.bytes())));
        QVERIFY2(r.ok(), qPrintable(r.error));
        // 2236 x 2236 is 4,999,696 pixels; one more on each side would be 5,004,169 and over the
        // budget.
        QCOMPARE(r.size, QSize(2236, 2236));
        QVERIFY(ImageFixtures::colourDistance(QImage::fromData(r.bytes).pixelColor(1000, 1000), QColor(40, 90, 160)) <
                8);
    }

    void outputsNeverOverwrite()
    {
        QTemporaryDir root;
        const QString out = QDir(root.path()).filePath(kCompressFolderName);
        QVERIFY(QDir().mkpath(out));
        QVERIFY(QDir().mkpath(root.filePath("other")));
        const QByteArray photo = ImageFixtures::jpeg(ImageFixtures::photoLike(QSize(200, 150)), 95);
        for (const QString &p : {root.filePath("p.jpg"), root.filePath("other/p.jpg"), out + "/inside.jpg"})
            QVERIFY(ImageFixtures::writeFile(p, photo));
        QVERIFY(ImageFixtures::writeFile(out + "/p.jpg", "an earlier output"));
        const FolderOpening opened = openOutputFolder(out);
        QVERIFY(opened.ok());
        // A reference into opened, which therefore has to outlive the calls below.
        const SafeFileOps::OpenFolder &folder = *opened.folder;
        // Each photo as the tool reads it in a run: listed when chosen, its folder opened for the run.
        const auto compressInto = [&folder](const QString &photo) {
            const OpenedPhotos sources = openPhotos(listFiles({photo}));
            // The leading :: reaches the tool's own function; without it the name would mean this
            // lambda. The opened photos are held in a local so that they last through the call.
            return ::compressInto({photo, 75, 5'000'000}, sources.photos.value(0), folder);
        };

        // A photo that lies in the output folder is skipped, untouched.
        const CompressOutcome inside = compressInto(out + "/inside.jpg");
        QVERIFY(!inside.ok);
        QVERIFY(!inside.error.isEmpty());
        QFile f(out + "/inside.jpg");
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), photo);

        // Two photos of one name, and an earlier output of that name: three files.
        const CompressOutcome first = compressInto(root.filePath("p.jpg"));
        const CompressOutcome second = compressInto(root.filePath("other/p.jpg"));
        QVERIFY(first.ok && second.ok);
        // "p.jpg" is taken by the earlier output, so the first photo becomes "p (2).jpg"; the
        // second finds both names taken and moves on to 3. The order of the two calls decides
        // which gets which.
        QCOMPARE(first.writtenName, QString("p (2).jpg"));
        QCOMPARE(second.writtenName, QString("p (3).jpg"));
        QVERIFY(first.renamed && second.renamed);
        QFile earlier(out + "/p.jpg");
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("an earlier output"));
        // No file with this prefix may be left in the output folder. Names that begin with a dot
        // are hidden on Unix, and without QDir::Hidden the list would be empty there whatever was
        // left.
        QCOMPARE(QDir(out).entryList({".qyc-*"}, QDir::Files | QDir::Hidden), QStringList{});
    }
};

// Runs with a QCoreApplication only, which is enough for QImage; a test that needs QPixmap or
// fonts would need QTEST_MAIN instead.
QTEST_GUILESS_MAIN(TestToolCompress)
#include "tst_tool_compress.moc"
