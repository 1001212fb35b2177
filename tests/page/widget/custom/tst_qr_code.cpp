/*
 * Checks QR codes at three levels: the module matrix, the image painted from it and the widget
 * that shows it. The matrix is tested for the fixed parts every symbol must have rather than
 * decoded. The image test then takes the matrix and the placement as its reference and compares
 * pixel by pixel, and the widget is compared with the image. Text that is empty or too long gives
 * an empty matrix, and the image for an empty text is plain white.
 */
#include "page/widget/custom/qr_code.h"

#include <QTest>

namespace {

// The 7x7 finder pattern: a dark ring, a light ring and a dark 3x3 core.
bool finderAt(const QrCode::Matrix &m, int left, int top)
{
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 7; ++x) {
            // The larger of the two distances from the centre numbers the square rings: 0 and 1
            // are the core, 2 the light ring, 3 the outer dark one. For x 1 and y 3 it is 2, so
            // the module must be light.
            const int ring = std::max(std::abs(x - 3), std::abs(y - 3));
            const bool dark = ring != 2;
            if (m.at(left + x, top + y) != dark)
                return false;
        }
    }
    return true;
}

// QRect's right and bottom are the last pixels inside it, hence the inclusive loops. An empty
// rectangle counts as white.
bool isWhite(const QImage &image, const QRect &r)
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

} // namespace

class TestQrCode : public QObject
{
    Q_OBJECT
private slots:
    void encodesAWellFormedSymbol_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("web address") << "https://www.qingyouce.com";
        QTest::newRow("binding link") << "https://mp.weixin.qq.com/bind?scene=10086&lang=zh_CN";
        QTest::newRow("chinese text") << "青柚册：扫码下载APP";
        QTest::newRow("one letter") << "a";
    }
    void encodesAWellFormedSymbol()
    {
        QFETCH(QString, text);
        const QrCode::Matrix m = QrCode::encode(text);
        // Versions 1 to 40: 21 to 177 modules a side, in steps of four.
        QVERIFY(m.size >= 21 && m.size <= 177);
        // A side is 17 plus four times the version: 21 for version 1, 25 for version 2.
        QCOMPARE((m.size - 17) % 4, 0);
        QCOMPARE(m.dark.size(), qsizetype(m.size) * m.size);
        // Four modules of quiet zone on each side add 8.
        QCOMPARE(m.sideModules(), m.size + 8);
        QVERIFY(finderAt(m, 0, 0));
        QVERIFY(finderAt(m, m.size - 7, 0));
        // There is no fourth finder: the lower right corner carries none, which is how a reader
        // tells which way up the code is.
        QVERIFY(finderAt(m, 0, m.size - 7));
        // Timing patterns alternate between the finders; the dark module sits by the lower finder.
        for (int i = 8; i < m.size - 8; ++i) {
            // Row 6 and column 6 are dark at even positions. The loop skips the first and last
            // eight modules, which belong to the finders and their light borders.
            QCOMPARE(m.at(i, 6), i % 2 == 0);
            QCOMPARE(m.at(6, i), i % 2 == 0);
        }
        QVERIFY(m.at(8, m.size - 8));
        // A different text gives a different code.
        QVERIFY(QrCode::encode(text + QStringLiteral("x")).dark != m.dark);
    }

    void nothingToEncode()
    {
        QVERIFY(QrCode::encode(QString()).isEmpty());
        QVERIFY(QrCode::encode(QString(8000, QLatin1Char('x'))).isEmpty()); // beyond version 40
        // With nothing to encode the caller still gets an image of the size asked for, not a null
        // one.
        const QImage blank = QrCode::image(QString(), 64);
        QCOMPARE(blank.size(), QSize(64, 64));
        QVERIFY(isWhite(blank, blank.rect()));
    }

    void imagePaintsEveryModuleExactly_data()
    {
        QTest::addColumn<int>("pixels");
        QTest::newRow("exact multiple") << 33 * 6;
        // 250 / 33 gives 7 pixels a module and leaves 19 over, which must end up in the white
        // margin.
        QTest::newRow("spare pixels") << 250;
        QTest::newRow("saving size") << 1000;
        QTest::newRow("one pixel a module") << 33;
    }
    void imagePaintsEveryModuleExactly()
    {
        QFETCH(int, pixels);
        const QString text = QStringLiteral("https://www.qingyouce.com"); // version 2: 25 modules + 8 of quiet zone
        const QrCode::Matrix m = QrCode::encode(text);
        QCOMPARE(m.sideModules(), 33);
        const QImage image = QrCode::image(text, pixels);
        QCOMPARE(image.size(), QSize(pixels, pixels));
        const QrCode::Placement at = QrCode::place(m.size, pixels);
        QCOMPARE(at.module, pixels / 33);
        const int codePx = at.module * m.size;
        // The quiet zone: at least four modules of white on every side.
        QVERIFY(at.origin >= 4 * at.module);
        // For 250 pixels the code takes 7 * 25 = 175, so 75 are left for both margins, and each
        // needs at least 28.
        QVERIFY(pixels - at.origin - codePx >= 4 * at.module);
        QVERIFY(isWhite(image, QRect(0, 0, pixels, at.origin)));
        QVERIFY(isWhite(image, QRect(0, 0, at.origin, pixels)));
        QVERIFY(isWhite(image, QRect(at.origin + codePx, 0, pixels - at.origin - codePx, pixels)));
        QVERIFY(isWhite(image, QRect(0, at.origin + codePx, pixels, pixels - at.origin - codePx)));
        // Every pixel of every module has the module's colour.
        for (int my = 0; my < m.size; ++my) {
            for (int mx = 0; mx < m.size; ++mx) {
                const QRgb want = m.at(mx, my) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
                for (int py = 0; py < at.module; ++py)
                    for (int px = 0; px < at.module; ++px)
                        if (image.pixel(at.origin + mx * at.module + px, at.origin + my * at.module + py) != want)
                            QFAIL(qPrintable(QStringLiteral("module %1,%2").arg(mx).arg(my)));
            }
        }
    }

    void tooSmallAnImageStillHoldsTheWholeCode()
    {
        // 20 pixels cannot give each of the 33 modules one of its own, so only the size, some dark
        // content and two white corners are checked.
        const QImage image = QrCode::image(QStringLiteral("https://www.qingyouce.com"), 20);
        QCOMPARE(image.size(), QSize(20, 20));
        QVERIFY(!isWhite(image, image.rect()));
        QCOMPARE(image.pixel(0, 0), qRgb(255, 255, 255));
        QCOMPARE(image.pixel(19, 19), qRgb(255, 255, 255));
    }

    void viewPaintsTheSameSquare()
    {
        QrCodeView view(QStringLiteral("https://www.qingyouce.com"));
        view.resize(240, 200); // a square of the shorter side, centred
        // QImage equality also compares the pixel format, so the grab is converted before the
        // comparison.
        const QImage shot = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage expected = QrCode::image(QStringLiteral("https://www.qingyouce.com"), 200);
        // The square is 200 wide in a width of 240, so it starts at (240 - 200) / 2 = 20.
        QCOMPARE(shot.copy(20, 0, 200, 200), expected);
        view.setText(QStringLiteral("https://www.qingyouce.com/app"));
        // The matrix is read without a repaint in between, so setText has to encode the new text
        // itself.
        QCOMPARE(view.matrix().dark, QrCode::encode(QStringLiteral("https://www.qingyouce.com/app")).dark);
    }
};

QTEST_MAIN(TestQrCode)
#include "tst_qr_code.moc"
