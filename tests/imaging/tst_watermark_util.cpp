// The watermark renderer: its geometry without pixels, then pixels on tiny
// canvases, then the encoded files of exported photos.

#include "hostile_pictures.h"
#include "image_fixtures.h"
#include "imaging/image_geometry.h"
#include "imaging/jpeg_codec.h"
#include "imaging/watermark_export.h"
#include "imaging/watermark_geometry.h"
#include "imaging/watermark_pattern.h"
#include "imaging/watermark_util.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <turbojpeg.h>

using namespace WatermarkGeometry;

namespace {

// The default format keeps straight alpha, so a colour can be stored under zero coverage. A new
// QImage holds uninitialised memory, so the fill is needed before the picture is used.
QImage solid(QSize size, const QColor &c, QImage::Format format = QImage::Format_ARGB32)
{
    QImage image(size, format);
    image.fill(c);
    return image;
}

// The result's pixels as a picture (same bytes, premultiplied RGBA).
QImage pixelsOf(const RawImageData &raw)
{
    // This QImage constructor only wraps the caller's buffer, so copy() is what lets the picture
    // outlive the raw result. The row length is passed as width * 4 because the raw rows follow
    // each other without padding.
    return QImage(reinterpret_cast<const uchar *>(raw.data.constData()), raw.width, raw.height, raw.width * 4,
                  QImage::Format_RGBA8888_Premultiplied)
        .copy();
}

// The premultiplied RGBA bytes a lossless photo should come back as.
QByteArray rgbaOf(const QImage &image)
{
    // Premultiplying turns a pixel with alpha 0 into four zero bytes whatever colour it held,
    // which is the form the renderer's raw data has.
    const QImage c = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    QByteArray out;
    // Rows are appended one at a time, width * 4 bytes each, so the result is packed tightly and
    // can be compared with a raw buffer byte for byte.
    for (int y = 0; y < c.height(); ++y)
        out.append(reinterpret_cast<const char *>(c.constScanLine(y)), c.width() * 4);
    return out;
}

// The limits leave room for JPEG loss and softened edges, so pure red need not survive exactly.
// Alpha is not looked at.
bool isRed(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
}

// The smallest rectangle holding every red pixel.
QRect redBox(const QImage &image)
{
    // The box starts null, and uniting a null QRect with a pixel gives that pixel's rectangle. A
    // picture without red therefore returns a null box, which equals none of the expected ones.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isRed(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

// The largest difference of any channel of any pixel; -1 for other sizes.
int maxDifference(const QImage &a, const QImage &b)
{
    // The -1 also passes a bare "<= tolerance" check, so a caller that is not sure of equal sizes
    // must test for >= 0 as well.
    if (a.size() != b.size())
        return -1;
    // Both pictures are brought to one premultiplied format first, so byte i means the same
    // channel in both and colour hidden under alpha 0 does not count as a difference.
    const QImage x = a.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    int most = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int i = 0; i < x.width() * 4; ++i)
            most = std::max(most, std::abs(int(x.constScanLine(row)[i]) - int(y.constScanLine(row)[i])));
    return most;
}

// Adds up the alpha of the whole picture. This measures how much mark was drawn without regard to
// its colour or place, so zero means nothing was drawn.
qint64 inkOf(const QImage &image)
{
    qint64 sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qAlpha(image.pixel(x, y));
    return sum;
}

// What the exported-file test needs to know of a JPEG's header. The defaults match no good file:
// -1 is no TurboJPEG subsampling value, and a file without tables must not pass as quality 100.
struct JpegInfo
{
    QSize size;
    int subsampling = -1;
    bool allQuantOnes = false; // quality 100 scales every table entry to 1
};

// TurboJPEG gives the size and the subsampling. It does not hand out the quantisation tables, so
// those are read by walking the file's segments by hand.
JpegInfo jpegInfo(const QByteArray &jpeg)
{
    JpegInfo info;
    tjhandle h = tjInitDecompress();
    int w = 0, hgt = 0, cs = 0;
    tjDecompressHeader3(h, reinterpret_cast<const unsigned char *>(jpeg.constData()), jpeg.size(), &w, &hgt,
                        &info.subsampling, &cs);
    tjDestroy(h);
    info.size = QSize(w, hgt);
    int tables = 0;
    bool ones = true;
    // The walk starts at 2 to step over the two-byte start marker. Each segment is then 0xFF, a
    // marker byte and a two-byte big-endian length.
    for (qsizetype i = 2; i + 4 < jpeg.size();) {
        if (quint8(jpeg[i]) != 0xFF)
            break;
        const int marker = quint8(jpeg[i + 1]);
        const int length = (quint8(jpeg[i + 2]) << 8) | quint8(jpeg[i + 3]);
        if (marker == 0xDB) {
            // One 8-bit table takes 65 bytes: an id byte, then 64 entries, which is why k starts
            // at 1. A segment may hold several tables: with two, length is 2 + 130 = 132, so p
            // takes i + 4 and i + 69 and stops at i + 134.
            for (qsizetype p = i + 4; p < i + 2 + length; p += 65) {
                ++tables;
                for (int k = 1; k <= 64; ++k)
                    ones = ones && quint8(jpeg[p + k]) == 1;
            }
        }
        // Compressed data follows the scan header and has no segment lengths, so the walk cannot
        // go on past it.
        if (marker == 0xDA)
            break;
        // The length counts its own two bytes but not the two marker bytes, hence the extra 2.
        i += 2 + length;
    }
    // Without the count, a file in which no table was found would pass, as nothing would have
    // cleared the flag.
    info.allQuantOnes = tables > 0 && ones;
    return info;
}

} // namespace

// What a case does to a photo's file.
enum class Damage
{
    None,
    CutShort,       // its last third gone
    UndefinedTable, // its frame names a quantisation table the file does not define
};
// Lets the enum travel through addColumn and QFETCH, which carry values by their meta type. The
// macro specialises a Qt template, so it has to stand outside any namespace.
Q_DECLARE_METATYPE(Damage)

class TestWatermarkUtil : public QObject, ImageFixtures::PictureFolder
{
    Q_OBJECT

private slots:
    // The factor is photo pixels per reference unit, taken along one side: 6000 / 600 = 10 for a
    // landscape photo, 6000 / 400 = 15 for a portrait one. A square goes by its width, giving
    // about 6.67 and not 4000 / 400 = 10. When the side that counts is 0 in the reference, the
    // answer is 0 instead of a division by zero.
    void scaleFactor_data()
    {
        QTest::addColumn<QSizeF>("photo");
        QTest::addColumn<QSizeF>("reference");
        QTest::addColumn<qreal>("factor");
        QTest::newRow("landscape: width rule") << QSizeF(6000, 4000) << QSizeF(600, 400) << 10.0;
        QTest::newRow("portrait: height rule") << QSizeF(4000, 6000) << QSizeF(600, 400) << 15.0;
        QTest::newRow("square: width rule") << QSizeF(4000, 4000) << QSizeF(600, 400) << 4000.0 / 600;
        QTest::newRow("nothing laid out") << QSizeF(6000, 4000) << QSizeF(0, 0) << 0.0;
        QTest::newRow("portrait, no height") << QSizeF(4000, 6000) << QSizeF(600, 0) << 0.0;
    }
    void scaleFactor()
    {
        QFETCH(QSizeF, photo);
        QFETCH(QSizeF, reference);
        QFETCH(qreal, factor);
        QCOMPARE(WatermarkGeometry::scaleFactor(photo, reference), factor);
    }

    // Alpha is opacity times 255 with the fraction dropped: 0.5 gives 127.5 and so 127, and 0.01
    // gives 2.55 and so 2. Rounding to nearest would break both rows.
    void alpha_data()
    {
        QTest::addColumn<qreal>("opacity");
        QTest::addColumn<int>("alpha");
        QTest::newRow("0.5 rounds down") << 0.5 << 127;
        QTest::newRow("0") << 0.0 << 0;
        QTest::newRow("1") << 1.0 << 255;
        QTest::newRow("0.01") << 0.01 << 2;
        QTest::newRow("above 1 clamps") << 1.5 << 255;
    }
    void alpha()
    {
        QFETCH(qreal, opacity);
        QFETCH(int, alpha);
        QCOMPARE(alphaOf(opacity), alpha);
    }

    // The expected cells are the mark's whole-pixel width times the factor, and as high as they
    // are wide unless four mark heights is less. A 400 x 50 text gives 600 by 200. A 99.9 x 40.5
    // mark is cut to 99 x 40, and 4 * 40 = 160 exceeds 148.5, so its cells stay square.
    void tilingGeometry_data()
    {
        QTest::addColumn<QSizeF>("canvas");
        QTest::addColumn<QSizeF>("mark");
        QTest::addColumn<qreal>("cellFactor");
        QTest::addColumn<QSizeF>("cell");
        QTest::addColumn<QSize>("marks"); // columns x rows
        QTest::addColumn<QRectF>("span"); // first to last centre
        // Half the canvas holds 3000 / 600 = 5 cells across, and the grid goes two steps further,
        // counting the centre: 7 per side, 13 columns. The centres then run from 3000 - 6 * 600 =
        // -600 to 6600, past both edges, so a mark that only partly reaches into the photo is
        // still drawn.
        QTest::newRow("long low text: cells 4 text heights high")
            << QSizeF(6000, 4000) << QSizeF(400, 50) << kTextCellFactor << QSizeF(600, 200) << QSize(13, 23)
            << QRectF(QPointF(-600, -200), QPointF(6600, 4200));
        QTest::newRow("square picture: square cells")
            << QSizeF(1000, 800) << QSizeF(100, 100) << kImageCellFactor << QSizeF(160, 160) << QSize(9, 7)
            << QRectF(QPointF(500 - 4 * 160, 400 - 3 * 160), QPointF(500 + 4 * 160, 400 + 3 * 160));
        QTest::newRow("fractional sides are cut first")
            << QSizeF(300, 300) << QSizeF(99.9, 40.5) << kTextCellFactor << QSizeF(148.5, 148.5) << QSize(5, 5)
            << QRectF(QPointF(150 - 2 * 148.5, 150 - 2 * 148.5), QPointF(150 + 2 * 148.5, 150 + 2 * 148.5));
    }
    void tilingGeometry()
    {
        QFETCH(QSizeF, canvas);
        QFETCH(QSizeF, mark);
        QFETCH(qreal, cellFactor);
        QFETCH(QSizeF, cell);
        QFETCH(QSize, marks);
        QFETCH(QRectF, span);
        const TileGrid grid = tileGrid(canvas, mark, cellFactor);
        QCOMPARE(QSizeF(grid.cellWidth, grid.cellHeight), cell);
        // Both sides count the centre column or row as their own, so it is taken off once: 7 per
        // side makes 13.
        QCOMPARE(QSize(2 * grid.columnsPerSide - 1, 2 * grid.rowsPerSide - 1), marks);
        const QList<QPointF> centres = grid.centres();
        QCOMPARE(centres.size(), qsizetype(marks.width()) * marks.height());
        // The extremes have to be searched for, because the list starts at the centre and works
        // outwards and its first and last entries are not the corners.
        QPointF low = centres.first();
        QPointF high = low;
        for (const QPointF &c : centres) {
            low = QPointF(std::min(low.x(), c.x()), std::min(low.y(), c.y()));
            high = QPointF(std::max(high.x(), c.x()), std::max(high.y(), c.y()));
        }
        QCOMPARE(QRectF(low, high), span);
        QCOMPARE(centres.first(), QPointF(canvas.width() / 2, canvas.height() / 2)); // one mark at the exact centre
    }

    void tilingDrawingOrder()
    {
        // 3 x 3 per side: rows 0, 1, 2, -1, -2; in each, columns 0, 1, 2, -1, -2.
        const TileGrid grid = tileGrid(QSizeF(300, 300), QSizeF(100, 100), kTextCellFactor);
        // Half the canvas is 150, exactly one cell of 100 * 1.5, and the two further steps make 3.
        QCOMPARE(grid.columnsPerSide, 3);
        QList<QPointF> expected;
        for (int j : {0, 1, 2, -1, -2})
            for (int k : {0, 1, 2, -1, -2})
                expected << QPointF(150 + 150 * k, 150 + 150 * j);
        // The lists are compared entry by entry, so a change in the drawing order fails here even
        // if the same centres are covered.
        QCOMPARE(grid.centres(), expected);
        // A mark without size has no cell to repeat, so the grid is empty. A mark 0.5 wide must
        // still give centres, although cutting its width to whole pixels would leave 0.
        QVERIFY(tileGrid(QSizeF(300, 300), QSizeF(0, 0), kTextCellFactor).isEmpty());
        QVERIFY(tileGrid(QSizeF(300, 300), QSizeF(0.5, 20), kTextCellFactor).centres().size() > 0);
    }

    // A fully transparent mark (opacity 0) gives the photo back as it was,
    // in every mode; a PNG photo's transparent areas read back as zero.
    void opacityZeroKeepsThePhoto()
    {
        // Straight alpha is needed here: in a premultiplied format the colour written under alpha
        // 0 below would be lost at once, and the test would no longer show that it reads back as
        // zero.
        QImage photo = ImageFixtures::photoLike(QSize(48, 32)).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 12; ++x)
                photo.setPixel(x, y, qRgba(255, 40, 40, 0)); // colour under no coverage
        const QString photoPath = file(QStringLiteral("clear.png"), ImageFixtures::png(photo));
        const QString markPath = file(QStringLiteral("mark.png"), ImageFixtures::png(solid({10, 10}, Qt::red)));
        const QSizeF ref(48, 32);
        // The reference equals the photo's size, so the scale factor is 1 and the marks really are
        // laid out. Only their opacity of 0 keeps them from showing.
        const QList<WatermarkResult> results{
            WaterMarkUtil::addSingleTextMark({255, 0, 0}, QStringLiteral("青柚册"), 10, photoPath, QPointF(3, 2), 0,
                                             ref, 45),
            WaterMarkUtil::addMultiTextMark({255, 0, 0}, QStringLiteral("青柚册"), 8, photoPath, 0, ref, 30),
            WaterMarkUtil::addSingleImageMark(photoPath, markPath, 10, std::nullopt, 0, ref, 0),
            WaterMarkUtil::addMultiImageMark(photoPath, markPath, QSizeF(10, 10), 0, ref, 45),
        };
        const QByteArray expected = rgbaOf(photo);
        // The top-left pixel lies in the transparent strip. This makes sure the expected bytes
        // hold zeros there, so the comparison below covers the clear area too.
        QVERIFY(expected.startsWith(QByteArray(4, '\0')));
        for (const WatermarkResult &r : results) {
            QVERIFY2(r.ok(), qPrintable(r.error));
            QCOMPARE(QSize(r.image.width, r.image.height), QSize(48, 32));
            QCOMPARE(r.image.data.size(), 48 * 32 * 4);
            QVERIFY(r.image.data == expected);
        }
    }

    void singleMarkSitsAtTheOffset()
    {
        // The photo's centre is (100, 50), so a centred 10 px mark starts at (95, 45). The offset
        // counts from there: 95 + 60 = 155 and 45 - 20 = 25.
        const QString photoPath = file(QStringLiteral("black.png"), ImageFixtures::png(solid({200, 100}, Qt::black)));
        const QString markPath = file(QStringLiteral("red.png"), ImageFixtures::png(solid({20, 20}, Qt::red)));
        // Reference 100 x 50: f = 2, so a 5-unit mark is 10 px and (30, -10) is (60, -20).
        const WatermarkResult moved =
            WaterMarkUtil::addSingleImageMark(photoPath, markPath, 5, QPointF(30, -10), 1, QSizeF(100, 50), 0);
        QVERIFY2(moved.ok(), qPrintable(moved.error));
        QCOMPARE(redBox(pixelsOf(moved.image)), QRect(155, 25, 10, 10));
        const WatermarkResult centred =
            WaterMarkUtil::addSingleImageMark(photoPath, markPath, 5, std::nullopt, 1, QSizeF(100, 50), 0);
        // Without an offset the mark goes to the photo's centre.
        QCOMPARE(redBox(pixelsOf(centred.image)), QRect(95, 45, 10, 10));
        // A quarter turn about its own centre keeps a square in place.
        const WatermarkResult turned =
            WaterMarkUtil::addSingleImageMark(photoPath, markPath, 5, QPointF(30, -10), 1, QSizeF(100, 50), 90);
        QCOMPARE(redBox(pixelsOf(turned.image)), QRect(155, 25, 10, 10));
    }

    void wholeTurnsAreNoTurn()
    {
        const QString photoPath =
            file(QStringLiteral("turn.png"), ImageFixtures::png(ImageFixtures::photoLike(QSize(120, 80))));
        const auto draw = [&](int rotation) {
            return WaterMarkUtil::addMultiTextMark({98, 163, 255}, QStringLiteral("水印 Mark"), 6, photoPath, 0.5,
                                                   QSizeF(60, 40), rotation)
                .image.data;
        };
        const QByteArray upright = draw(0);
        // A failed render has no data, and two empty results would be equal, so the upright one
        // must hold something before it is compared.
        QVERIFY(!upright.isEmpty());
        QVERIFY(draw(360) == upright);
        // Shows that the rotation has an effect at all; without this, a renderer that ignored it
        // would pass the check above.
        QVERIFY(draw(45) != upright);
    }

    // Orientation 6 stores the picture lying on its side: it comes out upright,
    // its stored top-left corner at the top right.
    void photosAreDrawnUpright()
    {
        const QByteArray stored = ImageFixtures::jpeg(ImageFixtures::markedCorner(QSize(80, 40)), 95, false);
        const QString path =
            file(QStringLiteral("turned.jpg"),
                 ImageFixtures::withExif(stored, {{QStringLiteral("Exif.Image.Orientation"), QStringLiteral("6")}}));
        // The reference is given for the upright picture, 40 x 80, not for the stored 80 x 40.
        // With opacity 0 the text leaves the pixels alone, so what is checked is the photo itself.
        const WatermarkResult r = WaterMarkUtil::addSingleTextMark({255, 255, 255}, QStringLiteral("x"), 10, path,
                                                                   std::nullopt, 0, QSizeF(40, 80), 0);
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(QSize(r.image.width, r.image.height), QSize(40, 80));
        const QImage px = pixelsOf(r.image);
        // Orientation 6 takes the stored pixel (x, y) to (39 - y, x). The stored (4, 4), inside
        // the marked corner, comes out at (35, 4), while the upright (4, 4) was stored at (4, 35).
        QVERIFY(isRed(px.pixel(35, 4)));
        QVERIFY(!isRed(px.pixel(4, 4)));
        QCOMPARE(qAlpha(px.pixel(20, 40)), 255);
    }

    // Every EXIF orientation comes out as the whole stored picture decoded and
    // then turned, pixel for pixel (a size that is no whole number of the
    // decoder's bands, so a short last band shows too).
    void turnedPhotosKeepEveryPixel_data()
    {
        QTest::addColumn<int>("orientation");
        for (int o = 1; o <= 8; ++o)
            QTest::addRow("orientation %d", o) << o;
    }
    void turnedPhotosKeepEveryPixel()
    {
        QFETCH(int, orientation);
        const QByteArray stored = ImageFixtures::jpeg(ImageFixtures::photoLike(QSize(53, 37), orientation), 92);
        // The decoder writes straight into this picture's memory, so its size and format have to
        // be those of the stored photo before the call.
        QImage whole(53, 37, QImage::Format_RGBA8888_Premultiplied);
        QVERIFY(JpegCodec::decodeRgbaInto(stored, whole.bits(), int(whole.bytesPerLine())));
        const QImage expected = ImageGeometry::applyOrientation(whole, orientation);
        const QString path =
            file(QStringLiteral("o%1.jpg").arg(orientation),
                 ImageFixtures::withExif(stored,
                                         {{QStringLiteral("Exif.Image.Orientation"), QString::number(orientation)}}));
        // The square reference gives a factor of 1 both ways: 53 / 53 by the width when the photo
        // stays landscape, and 53 / 53 by the height when orientations 5 to 8 make it portrait.
        const WatermarkResult r = WaterMarkUtil::addSingleTextMark({255, 255, 255}, QStringLiteral("x"), 10, path,
                                                                   std::nullopt, 0, QSizeF(53, 53), 0);
        QVERIFY2(r.ok(), qPrintable(r.error));
        // No tolerance is allowed: both sides come from the same JPEG bytes, and turning only
        // moves pixels.
        QCOMPARE(pixelsOf(r.image), expected);
    }

    // Each row spoils one input and leaves the others usable, so the failure can only come from
    // that one. The file names are resolved in the test's folder.
    void failuresAreReported_data()
    {
        QTest::addColumn<QString>("photo");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<qreal>("markWidth");
        QTest::addColumn<QSizeF>("reference");
        QTest::newRow("no such photo") << "missing.jpg"
                                       << "red.png" << 5.0 << QSizeF(100, 50);
        QTest::newRow("not a picture") << "text.jpg"
                                       << "red.png" << 5.0 << QSizeF(100, 50);
        QTest::newRow("nothing laid out: reference 0") << "black.png"
                                                       << "red.png" << 5.0 << QSizeF(0, 0);
        QTest::newRow("mark not laid out: width 0") << "black.png"
                                                    << "red.png" << 0.0 << QSizeF(100, 50);
        QTest::newRow("mark no picture") << "black.png"
                                         << "text.jpg" << 5.0 << QSizeF(100, 50);
    }
    void failuresAreReported()
    {
        QFETCH(QString, photo);
        QFETCH(QString, mark);
        QFETCH(qreal, markWidth);
        QFETCH(QSizeF, reference);
        // These three files are written for each row, and missing.jpg is deliberately not among
        // them. The text file serves once as the photo and once as the mark.
        file(QStringLiteral("black.png"), ImageFixtures::png(solid({200, 100}, Qt::black)));
        file(QStringLiteral("red.png"), ImageFixtures::png(solid({20, 20}, Qt::red)));
        file(QStringLiteral("text.jpg"), "not a picture");
        const WatermarkResult single = WaterMarkUtil::addSingleImageMark(dir.filePath(photo), dir.filePath(mark),
                                                                         markWidth, std::nullopt, 1, reference, 0);
        const WatermarkResult tiled = WaterMarkUtil::addMultiImageMark(dir.filePath(photo), dir.filePath(mark),
                                                                       QSizeF(markWidth, 5), 1, reference, 0);
        // A failure must also come without pixels, so a caller cannot go on with a half-made
        // picture.
        QVERIFY(!single.ok() && !single.image.hasPixels());
        QVERIFY(!tiled.ok() && !tiled.image.hasPixels());
    }

    void previewPatterns()
    {
        // Text: a transparent PNG of the canvas size with marks in it.
        const QByteArray text =
            WaterMarkUtil::addEmptyTextMark({255, 255, 255}, QStringLiteral("青柚册"), 14, 1, QSizeF(160.7, 90.2), 45);
        const QImage textImage = QImage::fromData(text, "PNG");
        // The canvas is cut to whole pixels, 160.7 x 90.2 to 160 x 90, not rounded up.
        QCOMPARE(textImage.size(), QSize(160, 90));
        int covered = 0;
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 160; ++x)
                covered += qAlpha(textImage.pixel(x, y)) > 0;
        // Both limits matter: an empty pattern and one that fills the whole canvas are equally
        // wrong.
        QVERIFY(covered > 0 && covered < 160 * 90);

        // Picture: 10 x 10 red marks in 16 px cells from the centre, at alpha 127.
        const QByteArray mark = ImageFixtures::png(solid({40, 40}, Qt::red));
        const QImage tiles =
            QImage::fromData(WaterMarkUtil::addEmptyImageMark(mark, QSizeF(10, 10), 0.5, QSizeF(100, 60), 0), "PNG");
        QCOMPARE(tiles.size(), QSize(100, 60));
        // Cells are 10 * 1.6 = 16 px, so marks are centred at (50, 30) and, one cell along both
        // ways, at (66, 46). They cover x from 45 to 54 and from 61 to 70, which leaves 58 in the
        // gap.
        QCOMPARE(qAlpha(tiles.pixel(50, 30)), 127);
        QCOMPARE(qRed(tiles.pixel(50, 30)), 255);
        QCOMPARE(qAlpha(tiles.pixel(66, 46)), 127);
        QCOMPARE(qAlpha(tiles.pixel(58, 30)), 0); // the gap between two cells
        // The previews return bare bytes with no error text, so an unreadable mark or a canvas
        // without width shows as an empty array.
        QVERIFY(WaterMarkUtil::addEmptyImageMark("no picture", QSizeF(10, 10), 0.5, QSizeF(100, 60), 0).isEmpty());
        QVERIFY(WaterMarkUtil::addEmptyTextMark({}, QStringLiteral("x"), 14, 1, QSizeF(0, 60), 0).isEmpty());
    }

    void loadsAtTheTargetWidth()
    {
        const QByteArray png = ImageFixtures::png(solid({300, 100}, Qt::red));
        // The height follows the width in proportion, for shrinking and enlarging alike. Without a
        // target width the picture keeps its own size.
        QCOMPARE(WaterMarkUtil::loadImageByUint8List(png, 150).size(), QSize(150, 50));
        QCOMPARE(WaterMarkUtil::loadImageByUint8List(png, 600).size(), QSize(600, 200));
        QCOMPARE(WaterMarkUtil::loadImageByUint8List(png).size(), QSize(300, 100));
        QString error;
        QVERIFY(WaterMarkUtil::loadImageByFile(dir.filePath(QStringLiteral("none.png")), 10, &error).isNull());
        QVERIFY(!error.isEmpty());
    }

    // The exported file: the photo's pixel size, baseline JPEG, 4:4:4,
    // quality 100, transparent areas black.
    void exportedFile()
    {
        // The clear strip is white under alpha 0, so an export that merely dropped the alpha
        // channel would leave it white and fail below. It is 16 px wide, two whole JPEG blocks, so
        // its edge does not blur into either side.
        QImage photo = solid({64, 40}, QColor(20, 200, 90));
        for (int x = 0; x < 16; ++x)
            for (int y = 0; y < 40; ++y)
                photo.setPixel(x, y, qRgba(255, 255, 255, 0));
        WatermarkJob job;
        job.photoPath = file(QStringLiteral("P.png"), ImageFixtures::png(photo));
        job.text = QStringLiteral("水印");
        job.layout = WatermarkJob::Layout::Tiled;
        job.reference = QSizeF(64, 40);
        // With opacity 0 the text leaves no trace, so the pixels checked below are the photo's
        // own.
        job.opacity = 0;
        const WatermarkJpeg encoded = encodeWatermark(job);
        QVERIFY(encoded.ok());
        const QByteArray jpeg = encoded.bytes;
        // The file opens with the start marker and an APP0 segment. Its two length bytes sit at 4
        // and 5, so the JFIF name begins at 6.
        QVERIFY(jpeg.startsWith("\xFF\xD8\xFF\xE0") && jpeg.mid(6, 4) == "JFIF");
        const JpegInfo info = jpegInfo(jpeg);
        QCOMPARE(info.size, QSize(64, 40));
        QCOMPARE(info.subsampling, int(TJSAMP_444));
        QVERIFY(info.allQuantOnes);
        const QImage back = QImage::fromData(jpeg, "JPEG");
        // Both sample points lie well inside their areas, and the limits allow for the small loss
        // of JPEG coding.
        QVERIFY(qRed(back.pixel(4, 20)) < 8 && qGreen(back.pixel(4, 20)) < 8); // transparent became black
        QVERIFY(qGreen(back.pixel(40, 20)) > 180);

        job.photoPath = dir.filePath(QStringLiteral("none.png"));
        QVERIFY(!encodeWatermark(job).ok());
        QVERIFY(getJpgData(RawImageData{}).isEmpty());
    }

    // A JPEG is exported band by band, stored upright or turned by any EXIF
    // orientation, CMYK too, and a PNG row by row: the file decodes to the
    // pixels of the whole photo decoded upright, marked and encoded at once,
    // seams included. The size is no whole number of blocks, and large
    // enough for several bands and, on its side, several decoders.
    void bandsMatchTheWholeRender_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<bool>("text");
        for (int o = 1; o <= 8; ++o)
            QTest::addRow("picture mark, orientation %d", o) << "jpeg" << o << false;
        QTest::newRow("tiled text, upright") << "jpeg" << 1 << true;
        QTest::newRow("tiled text, orientation 6") << "jpeg" << 6 << true;
        QTest::newRow("cmyk, picture mark, orientation 6") << "cmyk" << 6 << false;
        QTest::newRow("cmyk, tiled text, orientation 3") << "cmyk" << 3 << true;
        QTest::newRow("png, picture mark") << "png" << 1 << false;
        QTest::newRow("png, tiled text") << "png" << 1 << true;
    }
    void bandsMatchTheWholeRender()
    {
        QFETCH(QString, format);
        QFETCH(int, orientation);
        QFETCH(bool, text);
        // Both sides leave a remainder of 3 when divided by 8, so the last block is a partial one
        // along either side, whichever way the photo is turned.
        const QSize stored(1203, 851);
        const QImage pixels = ImageFixtures::photoLike(stored, 7);
        const QByteArray photo = format == QLatin1String("png") ? ImageFixtures::png(pixels)
                                 : format == QLatin1String("cmyk")
                                     ? HostilePictures::jpeg(stored, HostilePictures::Coding::Cmyk)
                                     : ImageFixtures::jpeg(pixels);
        WatermarkJob job;
        // The PNG is written without EXIF, so its rows must keep orientation 1; the expected
        // picture at the end is turned by the row's value.
        job.photoPath = file(QStringLiteral("big%1.%2").arg(orientation).arg(format),
                             format == QLatin1String("png")
                                 ? photo
                                 : ImageFixtures::withExif(photo, {{QStringLiteral("Exif.Image.Orientation"),
                                                                    QString::number(orientation)}}));
        if (text) {
            job.layout = WatermarkJob::Layout::Tiled;
            job.text = QStringLiteral("青柚册 版权所有");
            job.color = {98, 163, 255};
        } else {
            // The mark's alpha climbs from 0 at the left to 238 at the right, so blending is
            // tested at many strengths and not just for full cover.
            QImage picture = ImageFixtures::photoLike({120, 60}, 3).convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < 60; ++y)
                for (int x = 0; x < 120; ++x)
                    picture.setPixel(x, y, (picture.pixel(x, y) & 0xFFFFFF) | (uint(x * 2) << 24));
            job.kind = WatermarkJob::Kind::Image;
            job.markPath = file(QStringLiteral("logo.png"), ImageFixtures::png(picture));
            // The mark spans many bands: upright, the factor is 1203 / 620, about 1.94, which
            // makes it some 776 px wide. On its side the photo goes by its height, 1203 / 520,
            // which makes it some 925 px.
            job.markSize = QSizeF(400, 0);
            job.offset = QPointF(30, -20);
            job.opacity = 1;
        }
        job.reference = QSizeF(620, 520);
        job.rotation = 30;
        QList<WatermarkStage> stages;
        // The callback writes into a local list by reference, so the job must not be used after
        // this function returns.
        job.stages = [&stages](WatermarkStage s) { stages << s; };
        const WatermarkJpeg banded = encodeWatermark(job);
        QVERIFY2(banded.ok(), qPrintable(banded.error));
        QList<WatermarkStage> expectedStages{WatermarkStage::Reading, WatermarkStage::Marking, WatermarkStage::Decoding,
                                             WatermarkStage::Encoding, WatermarkStage::Encoded};
        if (orientation >= 5)
            expectedStages.removeOne(WatermarkStage::Marking); // drawn while the photo is decoded
        // Checked before renderWatermark gets the same job, which still carries this callback.
        QCOMPARE(stages, expectedStages);
        // Restart markers are numbered from 0xD0, so 0xD1 closes the second stretch of data and a
        // third one follows it.
        QVERIFY(banded.bytes.contains("\xFF\xD1")); // more than two bands
        const WatermarkResult whole = renderWatermark(job);
        QVERIFY(whole.ok());
        const QImage wholeBack = QImage::fromData(getJpgData(whole.image), "JPEG");
        // Orientations 5 to 8 swap the sides, so the whole render must be 851 x 1203.
        QCOMPARE(wholeBack.size(), orientation >= 5 ? stored.transposed() : stored);
        // The decoded pixels must be identical, not just close, so a seam or a rounding difference
        // between bands fails here.
        QCOMPARE(QImage::fromData(banded.bytes, "JPEG"), wholeBack);
        const QImage plain = ImageGeometry::applyOrientation(QImage::fromData(photo), orientation);
        // Two renders that both forgot the mark would agree with each other; the plain photo shows
        // that something was drawn.
        QVERIFY(maxDifference(wholeBack, plain) > 60); // marked
    }

    // What goes wrong with a JPEG is told as before whatever its orientation:
    // a photo on its side has its marks drawn while it is decoded, and their
    // failure still comes first.
    void exportFailuresAreTold_data()
    {
        // The expected error is the exact message the user gets, so rewording it in the renderer
        // means changing it here too. The row with both a missing mark and a cut photo settles
        // which of the two is told.
        QTest::addColumn<int>("orientation");
        QTest::addColumn<bool>("markThere");
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<QString>("error");
        const QString noMark = QStringLiteral("无法读取水印图片");
        const QString broken = QStringLiteral("无法识别的图片");
        QTest::newRow("upright, no mark") << 1 << false << Damage::None << noMark;
        QTest::newRow("on its side, no mark") << 6 << false << Damage::None << noMark;
        QTest::newRow("on its side, no mark, cut short") << 8 << false << Damage::CutShort << noMark;
        QTest::newRow("on its side, cut short") << 6 << true << Damage::CutShort << broken;
        QTest::newRow("upside down, cut short") << 3 << true << Damage::CutShort << broken;
        // Its decoder stops before any decoding starts, so no mark is drawn either: still a
        // failure, never a file of nothing.
        QTest::newRow("on its side, undefined table") << 6 << true << Damage::UndefinedTable << broken;
        QTest::newRow("upright, undefined table") << 1 << true << Damage::UndefinedTable << broken;
    }
    void exportFailuresAreTold()
    {
        QFETCH(int, orientation);
        QFETCH(bool, markThere);
        QFETCH(Damage, damage);
        QFETCH(QString, error);
        QByteArray photo =
            ImageFixtures::withExif(ImageFixtures::jpeg(ImageFixtures::photoLike({320, 200}, 2)),
                                    {{QStringLiteral("Exif.Image.Orientation"), QString::number(orientation)}});
        if (damage == Damage::CutShort) {
            // The header stays whole and only the end of the picture data is lost, so the fault
            // shows up during decoding.
            photo.chop(photo.size() / 3);
        } else if (damage == Damage::UndefinedTable) {
            // Finds the baseline frame header. After the marker come the length (2 bytes),
            // precision (1), height and width (4) and component count (1); the first component's
            // id and sampling are then at 10 and 11, and its table number at 12.
            const qsizetype frame = photo.indexOf("\xff\xc0");
            QVERIFY(frame > 0);
            photo[frame + 12] = 3; // the first component's table: only 0 and 1 are defined
        }
        WatermarkJob job;
        job.kind = WatermarkJob::Kind::Image;
        job.photoPath = file(QStringLiteral("failing.jpg"), photo);
        // Nothing is written under the second name, so reading the mark fails.
        job.markPath = markThere ? file(QStringLiteral("there.png"), ImageFixtures::png(solid({20, 20}, Qt::red)))
                                 : dir.filePath(QStringLiteral("nowhere.png"));
        job.markSize = QSizeF(40, 0);
        job.reference = QSizeF(320, 200);
        const WatermarkJpeg out = encodeWatermark(job);
        QCOMPARE(out.error, error);
        // No part of a file may be handed out along with an error.
        QVERIFY(out.bytes.isEmpty());
    }

    // A run draws its mark once: with the run's patterns the second photo of
    // a size gets the mark after its picture is gone; a photo of another
    // size, or a job on its own, needs the picture.
    void aRunDrawsItsMarkOnce()
    {
        const QString markPath = file(QStringLiteral("once.png"), ImageFixtures::png(solid({20, 20}, Qt::red)));
        WatermarkJob job;
        job.kind = WatermarkJob::Kind::Image;
        job.layout = WatermarkJob::Layout::Tiled;
        job.markPath = markPath;
        job.markSize = QSizeF(10, 10);
        job.reference = QSizeF(200, 100);
        job.opacity = 1;
        // The patterns are held by a shared pointer, so the job keeps what the first export drew
        // as long as it is passed on with them.
        job.patterns = std::make_shared<WatermarkPatterns>();
        const auto photo = [&](const QString &name, QSize size) {
            return file(name, ImageFixtures::jpeg(solid(size, Qt::black), 95));
        };
        job.photoPath = photo(QStringLiteral("a.jpg"), {200, 100});
        QVERIFY(encodeWatermark(job).ok());
        // With the file gone, the second export can only get its mark from the patterns.
        QVERIFY(QFile::remove(markPath));

        job.photoPath = photo(QStringLiteral("b.jpg"), {200, 100});
        const WatermarkJpeg second = encodeWatermark(job);
        QVERIFY2(second.ok(), qPrintable(second.error));
        // The middle of the 200 x 100 photo, where a tiled layout has a mark.
        QVERIFY(isRed(QImage::fromData(second.bytes, "JPEG").pixel(100, 50)));
        // The copy shares the patterns until they are reset, and the reset leaves those of the
        // first job untouched.
        WatermarkJob alone = job;
        alone.patterns.reset();
        QVERIFY(!encodeWatermark(alone).ok());
        // The factor is now 300 / 200 = 1.5, so the marks would be 15 px wide and the 10 px
        // pattern does not fit. The picture is needed again, and its absence is reported.
        job.photoPath = photo(QStringLiteral("c.jpg"), {300, 150});
        QCOMPARE(encodeWatermark(job).error, QStringLiteral("无法读取水印图片"));
    }

    // Over a clear photo composed at its own size, tiled pictures are the
    // preview's on whole pixels, a mark small or taller than the rows the
    // export draws at a time.
    void pictureMarksMatchThePreview_data()
    {
        QTest::addColumn<QSize>("canvas");
        QTest::addColumn<int>("markWidth");
        QTest::addColumn<int>("rotation");
        QTest::addColumn<int>("tolerance"); // channel levels; the preview's canvas rounds a little otherwise
        QTest::newRow("small, 30°") << QSize(320, 192) << 20 << 30 << 2;
        QTest::newRow("many rows, 45°") << QSize(600, 420) << 150 << 45 << 3;
    }
    void pictureMarksMatchThePreview()
    {
        QFETCH(QSize, canvas);
        QFETCH(int, markWidth);
        QFETCH(int, rotation);
        QFETCH(int, tolerance);
        const QString clear = file(QStringLiteral("clear%1.png").arg(markWidth),
                                   ImageFixtures::png(solid(canvas, Qt::transparent, QImage::Format_ARGB32)));
        // A picture whose alpha runs from 0 to 234 makes differences in blending visible, which an
        // opaque mark would hide.
        QImage picture = ImageFixtures::photoLike({40, 40}).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                picture.setPixel(x, y, (picture.pixel(x, y) & 0xFFFFFF) | (uint(x * 6) << 24));
        const QByteArray png = ImageFixtures::png(picture);
        // The reference is the canvas itself, so the factor is 1 and the export draws the mark at
        // the preview's size.
        const QSizeF mark(markWidth, markWidth);
        const WatermarkResult pictures = WaterMarkUtil::addMultiImageMark(clear, file(QStringLiteral("grad.png"), png),
                                                                          mark, 0.6, QSizeF(canvas), rotation);
        QVERIFY(pictures.ok());
        const QImage preview = WaterMarkUtil::imagePattern(png, mark, 0.6, QSizeF(canvas), rotation);
        // Two blank pictures would match perfectly, so the preview must hold something first.
        QVERIFY(inkOf(preview) > 0);
        const int difference = maxDifference(pixelsOf(pictures.image), preview);
        // The lower limit turns away the -1 that stands for different sizes.
        QVERIFY2(difference >= 0 && difference <= tolerance, qPrintable(QString::number(difference)));
    }

    // Tiled text covers the preview's pixels for the centre mark and as many
    // for the others, within a pixel of their place. (Text colours come out
    // a little differently on the photo's pixel format than on the
    // preview's.)
    void textMarksMatchThePreview()
    {
        const QSize size(320, 192);
        const QString clear =
            file(QStringLiteral("clear.png"), ImageFixtures::png(solid(size, Qt::transparent, QImage::Format_ARGB32)));
        const QString text = QStringLiteral("青柚册 Mark");
        const WatermarkResult texts =
            WaterMarkUtil::addMultiTextMark({250, 240, 10}, text, 14, clear, 0.8, QSizeF(size), 45);
        QVERIFY(texts.ok());
        const QImage ours = pixelsOf(texts.image);
        const QImage preview = WaterMarkUtil::textPattern({250, 240, 10}, text, 14, 0.8, QSizeF(size), 45);
        // A 60 x 60 square around the canvas centre (160, 96), where the centre mark lies.
        const QRect centre(130, 66, 60, 60);
        // Converting to Alpha8 drops the colours, so the comparison is of coverage alone.
        QVERIFY(maxDifference(ours.copy(centre).convertToFormat(QImage::Format_Alpha8),
                              preview.copy(centre).convertToFormat(QImage::Format_Alpha8)) <= 2);
        const qint64 ink = inkOf(preview);
        QVERIFY(ink > 0);
        // The other marks may sit a little off, so they are compared by their total coverage,
        // which may differ by less than 2 percent.
        QVERIFY(std::abs(inkOf(ours) - ink) < ink / 50);
    }
};

int main(int argc, char **argv)
{
    // Text layout needs the GUI application; no widgets.
    QGuiApplication app(argc, argv);
    TestWatermarkUtil test;
    // qExec returns the number of failed tests, so the process ends with 0 only when all passed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_watermark_util.moc"
