// JPEG encoding in strips joined by restart markers: the same pixels as one
// encoding, in one well-formed baseline file.

#include "image_fixtures.h"
#include "imaging/jpeg_codec.h"
#include "imaging/jpeg_strips.h"

#include <QTest>
#include <QThreadPool>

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
};

QTEST_GUILESS_MAIN(TestJpegStrips)
#include "tst_jpeg_strips.moc"
