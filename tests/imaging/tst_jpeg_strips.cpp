// JPEG encoding in strips joined by restart markers: the same pixels as one
// encoding, in one well-formed baseline file.

#include "image_fixtures.h"
#include "imaging/image_geometry.h"
#include "imaging/jpeg_codec.h"
#include "imaging/jpeg_strips.h"
#include "wait_asleep.h"

#include <QTest>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <turbojpeg.h>

namespace {

// The markers of a JPEG up to its scan, and the restart markers inside it.
struct Markers
{
    QList<int> segments;
    int restarts = 0;
    QSize frame;
};

Markers markersOf(const QByteArray &jpeg)
{
    Markers m;
    qsizetype pos = 2;
    while (pos + 4 <= jpeg.size()) {
        const int marker = quint8(jpeg[pos + 1]);
        const int length = (quint8(jpeg[pos + 2]) << 8) | quint8(jpeg[pos + 3]);
        m.segments << marker;
        if (marker == 0xC0)
            m.frame = QSize((quint8(jpeg[pos + 7]) << 8) | quint8(jpeg[pos + 8]),
                            (quint8(jpeg[pos + 5]) << 8) | quint8(jpeg[pos + 6]));
        pos += 2 + length;
        if (marker == 0xDA)
            break;
    }
    for (; pos + 1 < jpeg.size(); ++pos) {
        if (quint8(jpeg[pos]) == 0xFF && (quint8(jpeg[pos + 1]) & 0xF8) == 0xD0)
            ++m.restarts;
    }
    return m;
}

QImage decoded(const QByteArray &jpeg)
{
    QString error;
    const QImage image = JpegCodec::decode(jpeg, 1, &error);
    return image;
}

// Marks that depend on where the rows lie in the picture: a red pixel
// wherever (x + y) is a multiple of 37, so a band drawn at the wrong height
// shows.
void diagonals(uchar *rows, qsizetype stride, int width, int y0, int count)
{
    for (int r = 0; r < count; ++r) {
        for (int x = (37 - (y0 + r) % 37) % 37; x < width; x += 37) {
            uchar *px = rows + r * stride + x * 4;
            px[0] = 255;
            px[1] = px[2] = 0;
        }
    }
}

// What reencode444 stands for: the photo decoded whole, turned upright by
// `orientation`, drawn on and encoded in one piece.
QByteArray reencodedWhole(const QByteArray &jpeg, int orientation = 1)
{
    const auto header = JpegCodec::readHeader(jpeg);
    QImage stored(header->size, QImage::Format_RGBA8888_Premultiplied);
    if (!JpegCodec::decodeRgbaInto(jpeg, stored.bits(), int(stored.bytesPerLine())))
        return {};
    QImage pixels = ImageGeometry::applyOrientation(stored, orientation);
    diagonals(pixels.bits(), pixels.bytesPerLine(), pixels.width(), 0, pixels.height());
    return JpegCodec::encode(pixels, 100, JpegCodec::Chroma::Full444);
}

// A JPEG as cameras and editors write them: any chroma sampling, grey, or
// progressive (several scans).
QByteArray storedJpeg(const QImage &image, int sampling, bool progressive = false)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    tjhandle h = tjInitCompress();
    unsigned char *out = nullptr;
    unsigned long size = 0;
    const int rc = tjCompress2(h, rgb.constBits(), rgb.width(), int(rgb.bytesPerLine()), rgb.height(), TJPF_RGB, &out,
                               &size, sampling, 90, progressive ? TJFLAG_PROGRESSIVE : 0);
    QByteArray bytes = rc == 0 ? QByteArray(reinterpret_cast<const char *>(out), qsizetype(size)) : QByteArray();
    tjFree(out);
    tjDestroy(h);
    return bytes;
}

} // namespace

class TestJpegStrips : public QObject
{
    Q_OBJECT
private slots:
    void samePixelsAsOneEncoding_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("strips");
        QTest::addColumn<int>("restarts");
        QTest::newRow("even strips") << QSize(640, 480) << 6 << 5;
        QTest::newRow("a short last strip, ragged width") << QSize(1003, 777) << 4 << 3;
        QTest::newRow("more strips than block rows: one per row") << QSize(64, 24) << 10 << 2;
        QTest::newRow("one strip") << QSize(640, 480) << 1 << 0;
    }
    void samePixelsAsOneEncoding()
    {
        QFETCH(QSize, size);
        QFETCH(int, strips);
        QFETCH(int, restarts);
        const QImage picture = ImageFixtures::photoLike(size, 3).convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        QThreadPool pool;
        const QByteArray joined = JpegStrips::encode444(picture, 100, &pool, strips);
        const QByteArray whole = JpegCodec::encode(picture, 100, JpegCodec::Chroma::Full444);
        QVERIFY(!joined.isEmpty());
        const Markers m = markersOf(joined);
        QCOMPARE(m.frame, size);
        QCOMPARE(m.restarts, restarts);
        QCOMPARE(m.segments.contains(0xDD), restarts > 0);
        QCOMPARE(m.segments.first(), 0xE0); // JFIF
        QVERIFY(joined.endsWith("\xFF\xD9"));
        tjhandle h = tjInitDecompress();
        int w = 0, hgt = 0, sub = -1, cs = 0;
        QCOMPARE(tjDecompressHeader3(h, reinterpret_cast<const unsigned char *>(joined.constData()), joined.size(), &w,
                                     &hgt, &sub, &cs),
                 0);
        tjDestroy(h);
        QCOMPARE(sub, int(TJSAMP_444));
        QVERIFY(decoded(joined) == decoded(whole));
        QCOMPARE(QImage::fromData(joined, "JPEG").convertToFormat(QImage::Format_RGB32),
                 QImage::fromData(whole, "JPEG").convertToFormat(QImage::Format_RGB32));
    }

    // A camera JPEG decoded, drawn on and encoded band by band gives the
    // pixels of the whole photo done at once.
    void bandsGiveTheWholePhotosPixels_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("chroma420");
        QTest::addColumn<int>("bandRows");
        QTest::addColumn<int>("restarts");
        QTest::newRow("4:2:0, bands of 16 rows") << QSize(640, 480) << true << 16 << 29;
        QTest::newRow("ragged size, band height rounded up to 24") << QSize(1003, 777) << true << 20 << 32;
        QTest::newRow("4:4:4 photo, one band") << QSize(320, 200) << false << 400 << 0;
    }
    void bandsGiveTheWholePhotosPixels()
    {
        QFETCH(QSize, size);
        QFETCH(bool, chroma420);
        QFETCH(int, bandRows);
        QFETCH(int, restarts);
        const QByteArray photo = ImageFixtures::jpeg(ImageFixtures::photoLike(size, 5), 92, chroma420);
        QThreadPool pool;
        pool.setMaxThreadCount(3);
        const JpegStrips::Reencoded banded = JpegStrips::reencode444(photo, 1, &diagonals, 100, &pool, {bandRows});
        QVERIFY2(banded.ok(), qPrintable(banded.detail));
        const Markers m = markersOf(banded.jpeg);
        QCOMPARE(m.frame, size);
        QCOMPARE(m.restarts, restarts);
        QVERIFY(decoded(banded.jpeg) == decoded(reencodedWhole(photo)));
        // Without a pool: the same file.
        QVERIFY(JpegStrips::reencode444(photo, 1, &diagonals, 100, nullptr, {bandRows}).jpeg == banded.jpeg);
    }

    // A photo stored turned comes out as the whole photo decoded, turned,
    // drawn on and encoded, pixel for pixel: every orientation, sizes that
    // are no whole number of blocks or row groups, every chroma sampling,
    // a progressive file, and a photo on its side split between decoders
    // (each passing over the rows before its part).
    void turnedPhotosGiveTheWholePhotosPixels_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("sampling");
        QTest::addColumn<bool>("progressive");
        QTest::addColumn<int>("decoders");
        QTest::addColumn<int>("orientation");
        const struct
        {
            const char *name;
            QSize size;
            int sampling;
            bool progressive;
            int decoders;
        } photos[] = {
            {"4:2:0, ragged, 3 decoders", {203, 157}, TJSAMP_420, false, 3},
            {"4:2:2, ragged, 4 decoders", {150, 133}, TJSAMP_422, false, 4},
            {"4:4:0, 2 decoders", {96, 120}, TJSAMP_440, false, 2},
            {"4:4:4, ragged, 2 decoders", {77, 91}, TJSAMP_444, false, 2},
            {"grey, 3 decoders", {120, 101}, TJSAMP_GRAY, false, 3},
            {"4:2:0 progressive", {131, 97}, TJSAMP_420, true, 3},
        };
        for (const auto &p : photos) {
            for (int o = 1; o <= 8; ++o)
                QTest::addRow("%s, orientation %d", p.name, o)
                    << p.size << p.sampling << p.progressive << p.decoders << o;
        }
    }
    void turnedPhotosGiveTheWholePhotosPixels()
    {
        QFETCH(QSize, size);
        QFETCH(int, sampling);
        QFETCH(bool, progressive);
        QFETCH(int, decoders);
        QFETCH(int, orientation);
        const QByteArray photo = storedJpeg(ImageFixtures::photoLike(size, orientation), sampling, progressive);
        QVERIFY(!photo.isEmpty());
        QThreadPool pool;
        pool.setMaxThreadCount(3);
        JpegStrips::Reencoding how;
        how.bandRows = 16;
        how.decoders = decoders;
        qsizetype doneWith = -1;
        how.doneWith = [&doneWith](qsizetype upTo) {
            QVERIFY(upTo >= doneWith); // the decoding only moves on
            doneWith = upTo;
        };
        const JpegStrips::Reencoded banded = JpegStrips::reencode444(photo, orientation, &diagonals, 100, &pool, how);
        QVERIFY2(banded.ok(), qPrintable(banded.detail));
        QCOMPARE(doneWith, photo.size());
        const QSize upright = orientation >= 5 ? size.transposed() : size;
        QCOMPARE(markersOf(banded.jpeg).frame, upright);
        const QImage expected = decoded(reencodedWhole(photo, orientation));
        QCOMPARE(expected.size(), upright);
        QVERIFY(decoded(banded.jpeg) == expected);
        // On one thread, without a pool: the same file.
        how.doneWith = nullptr;
        QVERIFY(JpegStrips::reencode444(photo, orientation, &diagonals, 100, nullptr, how).jpeg == banded.jpeg);
    }

    // Noise at quality 100 takes several bytes a pixel, more than the room
    // kept for bands that wait their turn: those that come after take pages
    // of their own, and the file still has every band in its place.
    void bandsBeyondTheWaitingRoom_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::newRow("upside down: every band waits") << 3;
        QTest::newRow("on its side") << 6;
    }
    void bandsBeyondTheWaitingRoom()
    {
        QFETCH(int, orientation);
        QImage noise(QSize(160, 136), QImage::Format_RGB888);
        quint32 state = 7;
        for (int y = 0; y < noise.height(); ++y) {
            uchar *row = noise.scanLine(y);
            for (int i = 0; i < noise.width() * 3; ++i) {
                state = state * 1664525u + 1013904223u;
                row[i] = uchar(state >> 24);
            }
        }
        const QByteArray photo = storedJpeg(noise, TJSAMP_444);
        QThreadPool pool;
        pool.setMaxThreadCount(3);
        JpegStrips::Reencoding how;
        how.bandRows = 8;
        const JpegStrips::Reencoded banded = JpegStrips::reencode444(photo, orientation, &diagonals, 100, &pool, how);
        QVERIFY2(banded.ok(), qPrintable(banded.detail));
        QCOMPARE_GT(banded.jpeg.size(), qsizetype(noise.width()) * noise.height() * 3 / 2 + 4096);
        QVERIFY(decoded(banded.jpeg) == decoded(reencodedWhole(photo, orientation)));
    }

    // A photo of several megabytes: the column strips and the bands waiting
    // their turn give their pages back by whole large pages as they are
    // done with, and never those of a strip or a band still to come.
    void pagesGoBackOnlyOnceDoneWith_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::newRow("upside down") << 3;
        QTest::newRow("on its side") << 6;
        QTest::newRow("on its other side, mirrored") << 7;
    }
    void pagesGoBackOnlyOnceDoneWith()
    {
        QFETCH(int, orientation);
        const QByteArray photo = storedJpeg(ImageFixtures::photoLike(QSize(2400, 1600), 3), TJSAMP_420);
        QThreadPool pool;
        pool.setMaxThreadCount(4);
        const JpegStrips::Reencoded banded = JpegStrips::reencode444(photo, orientation, &diagonals, 100, &pool);
        QVERIFY2(banded.ok(), qPrintable(banded.detail));
        QVERIFY(decoded(banded.jpeg) == decoded(reencodedWhole(photo, orientation)));
    }

    // Called from the only thread of the pool it hands its bands to, it
    // does them itself rather than wait for a thread that never comes.
    void bandsNeverWaitOnABusyPool()
    {
        const QByteArray photo = ImageFixtures::jpeg(ImageFixtures::photoLike(QSize(400, 300)), 90);
        QThreadPool pool;
        pool.setMaxThreadCount(1);
        QFuture<JpegStrips::Reencoded> run =
            QtConcurrent::run(&pool, [&] { return JpegStrips::reencode444(photo, 1, &diagonals, 100, &pool, {8}); });
        const JpegStrips::Reencoded out = run.result();
        QVERIFY(out.ok());
        QCOMPARE(markersOf(out.jpeg).restarts, 37);
        // A photo on its side, its decoders and bands all on that one thread.
        JpegStrips::Reencoding how;
        how.bandRows = 8;
        how.decoders = 3;
        QFuture<JpegStrips::Reencoded> turned =
            QtConcurrent::run(&pool, [&] { return JpegStrips::reencode444(photo, 6, &diagonals, 100, &pool, how); });
        QVERIFY(turned.result().ok());
        QCOMPARE(markersOf(turned.result().jpeg).frame, QSize(300, 400));
        // A picture encoded in strips on that one thread.
        const QImage picture =
            ImageFixtures::photoLike(QSize(640, 480), 3).convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        QFuture<QByteArray> strips =
            QtConcurrent::run(&pool, [&] { return JpegStrips::encode444(picture, 100, &pool, 6); });
        QVERIFY(pool.waitForDone(kWaitLimitMs));
        QCOMPARE(markersOf(strips.result()).restarts, 5);
    }

    // Cut short or no picture, upright or on its side (where the decoders of
    // the later parts find the end first): told, never a file.
    void brokenPhotosAreTold_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("decoders");
        QTest::newRow("upright") << 1 << 1;
        QTest::newRow("upside down") << 3 << 1;
        QTest::newRow("on its side, one decoder") << 6 << 1;
        QTest::newRow("on its side, three decoders") << 8 << 3;
    }
    void brokenPhotosAreTold()
    {
        QFETCH(int, orientation);
        QFETCH(int, decoders);
        const QByteArray photo = ImageFixtures::jpeg(ImageFixtures::photoLike(QSize(400, 300)), 90);
        QThreadPool pool;
        JpegStrips::Reencoding how;
        how.bandRows = 16;
        how.decoders = decoders;
        for (const QByteArray &bytes :
             {photo.left(photo.size() / 2), photo.left(photo.size() - 40), QByteArray("not a picture"), QByteArray()}) {
            const JpegStrips::Reencoded out = JpegStrips::reencode444(bytes, orientation, &diagonals, 100, &pool, how);
            QCOMPARE(out.failure, JpegStrips::Reencoded::Failure::Decoding);
            QVERIFY(out.jpeg.isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(TestJpegStrips)
#include "tst_jpeg_strips.moc"
