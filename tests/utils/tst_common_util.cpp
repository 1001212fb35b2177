/*
 * Pins down the texts and numbers that the helpers for sizes, prices, phone numbers, photo
 * addresses, file names and colours produce. Most tests are a pair: the _data function fills a
 * table of inputs and expected results, and Qt Test runs the function of the same name once per
 * row, where QFETCH reads the columns by name. The rows sit mainly at the edges of a rule, such as
 * the last value before a unit changes or input too short to split. The tests share no state, so
 * their order does not matter.
 */
#include "utils/color_util.h"
#include "utils/common_util.h"

#include <QTest>

using namespace CommonUtil;

class TestCommonUtil : public QObject
{
    Q_OBJECT
private slots:
    void storageSize_data()
    {
        QTest::addColumn<qint64>("kb");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero keeps .0") << qint64(0) << QStringLiteral("0.0MB");
        // 1 / 1024 MB is 0.00097..., which is cut after two decimals. Shorter fractions are not
        // padded, so 512 KB reads 0.5 and a whole number reads 1.0.
        QTest::newRow("1 KB cut to two digits") << qint64(1) << QStringLiteral("0.00MB");
        QTest::newRow("half MB") << qint64(512) << QStringLiteral("0.5MB");
        QTest::newRow("1.5 MB") << qint64(1536) << QStringLiteral("1.5MB");
        QTest::newRow("1 GB") << qint64(1048576) << QStringLiteral("1.0GB");
        // 123456789 / 1048576 is 117.7375..., so rounding would show 117.74 instead.
        QTest::newRow("117.737 GB is cut") << qint64(123456789) << QStringLiteral("117.73GB");
        QTest::newRow("1 TB") << qint64(1073741824) << QStringLiteral("1.0TB");
        // 0.9 GB = 943718.4 KB: the last MB figure is cut, never rounded up to .60
        QTest::newRow("below 0.9 GB") << qint64(943718) << QStringLiteral("921.59MB");
        // 943719 / 1048576 is 0.9000005..., just past the limit, and the cut leaves both decimals
        // of 0.90.
        QTest::newRow("from 0.9 GB") << qint64(943719) << QStringLiteral("0.90GB");
        // The step to TB comes only at a full 1024 GB, unlike the step to GB at 0.9. The value is
        // 1023.999... GB, and rounding would show 1024.00GB.
        QTest::newRow("just below 1 TB") << qint64(1073741823) << QStringLiteral("1023.99GB");
    }
    void storageSize()
    {
        QFETCH(qint64, kb);
        QFETCH(QString, text);
        QCOMPARE(getStorageSize(kb), text);
    }

    void fileSize_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << QStringLiteral("0KB");
        QTest::newRow("1.5 KB cut") << qint64(1536) << QStringLiteral("1KB");
        QTest::newRow("488.28 KB cut") << qint64(500000) << QStringLiteral("488KB");
        // Here MB figures are rounded, unlike in getStorageSize: 1234567 / 1048576 is 1.177...,
        // shown as 1.18. KB figures are still cut to whole numbers.
        QTest::newRow("MB rounded") << qint64(1234567) << QStringLiteral("1.18MB");
        QTest::newRow("whole MB keeps two digits") << qint64(5242880) << QStringLiteral("5.00MB");
        // The unit changes at 0.9 MB, which is 943718.4 bytes. One byte count below it still reads
        // as 943718 / 1024 = 921.59..., cut to 921.
        QTest::newRow("below 0.9 MB") << qint64(943718) << QStringLiteral("921KB");
        QTest::newRow("from 0.9 MB") << qint64(943719) << QStringLiteral("0.90MB");
    }
    void fileSize()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(getFileSize(bytes), text);
    }

    void price_data()
    {
        QTest::addColumn<qint64>("fen");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << qint64(1200) << QStringLiteral("12");
        QTest::newRow("one decimal") << qint64(1250) << QStringLiteral("12.5");
        QTest::newRow("inner zero") << qint64(105) << QStringLiteral("1.05");
        // Only zeros at the end of the decimals may go. Here the zeros stand before other digits,
        // and in the row for 10000 fen they belong to the whole part, so stripping zeros from a
        // text without a point would turn 100 into 1.
        QTest::newRow("zero before point stays") << qint64(1005) << QStringLiteral("10.05");
        QTest::newRow("two decimals") << qint64(1999) << QStringLiteral("19.99");
        QTest::newRow("fen only") << qint64(7) << QStringLiteral("0.07");
        QTest::newRow("zero") << qint64(0) << QStringLiteral("0");
        QTest::newRow("hundred yuan") << qint64(10000) << QStringLiteral("100");
        QTest::newRow("large amount") << qint64(123456789012) << QStringLiteral("1234567890.12");
    }
    void price()
    {
        QFETCH(qint64, fen);
        QFETCH(QString, text);
        // formatPrice takes yuan as a double, so the fen in the table are divided by 100 first;
        // 1999 becomes 19.99.
        QCOMPARE(formatPrice(static_cast<double>(fen) / 100), text);
    }

    void priceWithoutPoint()
    {
        // Neither text has decimals to trim, so both must come through whole. The exponent form
        // also ends in digits that a careless trim could damage.
        QCOMPARE(formatPrice(1e21), QStringLiteral("1e+21"));
        QCOMPARE(formatPrice(qQNaN()), QStringLiteral("NaN"));
    }

    void mobile_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("grouped");
        QTest::addColumn<QString>("starred");
        QTest::newRow("11 digits") << QStringLiteral("13800138000") << QStringLiteral("138 0013 8000")
                                   << QStringLiteral("138****8000");
        QTest::newRow("7") << QStringLiteral("1380013") << QStringLiteral("138 0013") << QStringLiteral("138****");
        // The groups are 3, 4 and 4 digits, then whatever is left. The starred form shows the
        // first three digits and the eighth to eleventh, so the twelfth is dropped there.
        QTest::newRow("12") << QStringLiteral("138001380001") << QStringLiteral("138 0013 8000 1")
                            << QStringLiteral("138****8000");
        QTest::newRow("15 keeps the rest together")
            << QStringLiteral("138001380001234") << QStringLiteral("138 0013 8000 1234")
            << QStringLiteral("138****8000");
        // The four stars are added whatever the length, so a short number gets them after the
        // digits it has, and an empty one becomes the stars alone.
        QTest::newRow("3") << QStringLiteral("138") << QStringLiteral("138") << QStringLiteral("138****");
        QTest::newRow("5") << QStringLiteral("13800") << QStringLiteral("138 00") << QStringLiteral("138****");
        QTest::newRow("empty") << QString() << QString() << QStringLiteral("****");
    }
    void mobile()
    {
        QFETCH(QString, number);
        QFETCH(QString, grouped);
        QFETCH(QString, starred);
        QCOMPARE(formatMobile(number), grouped);
        QCOMPARE(formatStarMobile(number), starred);
    }

    void photoSize_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<double>("width");
        QTest::addColumn<QString>("size");
        QTest::addColumn<double>("height");
        const QString key = QStringLiteral("https://cdn.example.com/photo/draft/0123456789abcdef0123456789abcdef");
        // The height keeps the photo's proportions at the given width: 290 * 1080 / 1920 =
        // 163.125.
        QTest::newRow("landscape") << key + QStringLiteral("-1920x1080-.jpg") << 290.0 << QStringLiteral("1920x1080")
                                   << 163.125;
        QTest::newRow("portrait") << key + QStringLiteral("-1000x1500-.png") << 200.0 << QStringLiteral("1000x1500")
                                  << 300.0;
        // The host has a hyphen of its own, so the size cannot be taken as the text after the
        // first hyphen.
        QTest::newRow("hyphen in host") << QStringLiteral("https://my-cdn.example.com/p/a-640x480-.jpg") << 320.0
                                        << QStringLiteral("640x480") << 240.0;
        // Without a size the photo counts as 720x720, a square, so the height equals the width.
        QTest::newRow("no size part") << key + QStringLiteral(".jpg") << 290.0 << QStringLiteral("720x720") << 290.0;
        QTest::newRow("empty") << QString() << 100.0 << QStringLiteral("720x720") << 100.0;
        // getSizeStr returns the part as it stands without checking it; getPhotoHeight is the one
        // that falls back to a square when it holds no usable numbers.
        QTest::newRow("size part not numbers")
            << QStringLiteral("a-bxc-.jpg") << 150.0 << QStringLiteral("bxc") << 150.0;
        QTest::newRow("zero width is not divided by")
            << QStringLiteral("a-0x100-.jpg") << 150.0 << QStringLiteral("0x100") << 150.0;
        // A reply's key with a size no photo has: a strip at most 100 times as long.
        QTest::newRow("taller than any photo") << QStringLiteral("a-1x9223372036854775807-.jpg") << 290.0
                                               << QStringLiteral("1x9223372036854775807") << 29000.0;
        // The limit holds in both directions: 290 / 100 = 2.9 here and 290 * 100 = 29000 above.
        // Multiplying such a number by the width in 64-bit integers would overflow.
        QTest::newRow("wider than any photo") << QStringLiteral("a-9223372036854775807x1-.jpg") << 290.0
                                              << QStringLiteral("9223372036854775807x1") << 2.9;
        QTest::newRow("100:1 kept") << QStringLiteral("a-30x3000-.jpg") << 290.0 << QStringLiteral("30x3000")
                                    << 29000.0;
    }
    void photoSize()
    {
        QFETCH(QString, url);
        QFETCH(double, width);
        QFETCH(QString, size);
        QFETCH(double, height);
        QCOMPARE(getSizeStr(url), size);
        QCOMPARE(getPhotoHeight(url, width), height);
    }

    void scaleImageCutsWidth_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("whole") << 290.0 << QStringLiteral("?imageView2/2/w/290");
        // The width in the address is a whole number and the fraction is dropped, so 434.99 asks
        // for 434, not 435.
        QTest::newRow("fraction cut") << 434.99 << QStringLiteral("?imageView2/2/w/434");
    }
    void scaleImageCutsWidth()
    {
        QFETCH(double, width);
        QFETCH(QString, suffix);
        const QString url = QStringLiteral("https://cdn.example.com/photo/final/x-10x20-.jpg");
        QCOMPARE(scaleImage(url, width), url + suffix);
    }

    void validJpg_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("jpg") << QStringLiteral("a.jpg") << true;
        QTest::newRow("JPG capitals") << QStringLiteral("IMG_0001.JPG") << true;
        QTest::newRow("mixed case jpeg") << QStringLiteral("a.b.JpEg") << true;
        QTest::newRow("png") << QStringLiteral("长城.png") << true;
        // The extension is accepted, but the leading "._" rules the name out; macOS writes
        // companion files with such names that hold no picture.
        QTest::newRow("hidden jpg") << QStringLiteral("._IMG_0001.jpg") << false;
        QTest::newRow("jpeg then txt") << QStringLiteral("a.jpeg.txt") << false;
        // With no point in it, the whole name is taken as the extension. After a trailing point,
        // as in "a.jpg.", the extension is empty and the name is refused.
        QTest::newRow("bare png") << QStringLiteral("png") << true;
        QTest::newRow("raw") << QStringLiteral("IMG_0001.CR2") << false;
        QTest::newRow("trailing point") << QStringLiteral("a.jpg.") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void validJpg()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(isValidJpgFile(name), valid);
    }

    void hexToInt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<quint64>("value");
        // The digits are read behind a prefix FF, which fills the top byte: "00E64B" becomes
        // FF00E64B. With no digits the prefix alone gives 0xFF = 255.
        QTest::newRow("accent") << QStringLiteral("00E64B") << true << quint64(0xFF00E64B);
        QTest::newRow("lower case") << QStringLiteral("ffffff") << true << quint64(0xFFFFFFFF);
        QTest::newRow("empty is the prefix alone") << QString() << true << quint64(255);
        QTest::newRow("hash") << QStringLiteral("#00E64B") << false << quint64(0);
        QTest::newRow("not hex") << QStringLiteral("00G64B") << false << quint64(0);
        QTest::newRow("blank") << QStringLiteral(" 00E64B") << false << quint64(0);
        QTest::newRow("sign") << QStringLiteral("-1") << false << quint64(0);
        // The prefix and 15 digits make 17 hex digits, or 68 bits, which do not fit in 64. The
        // result is empty, not a wrapped number.
        QTest::newRow("too long for a number") << QStringLiteral("123456789012345") << false << quint64(0);
    }
    void hexToInt()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(quint64, value);
        const auto got = ColorUtil::hexToInt(text);
        QCOMPARE(got.has_value(), valid);
        // An empty result must not be dereferenced. The 0 in the invalid rows only fills the
        // column and is not compared.
        if (valid)
            QCOMPARE(*got, value);
    }
};

QTEST_GUILESS_MAIN(TestCommonUtil)
#include "tst_common_util.moc"
