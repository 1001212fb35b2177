// The optional libraries are bound whole or not at all: a caller that finds
// its table must be able to call every function in it, and the terminal line
// its caller prints must name what was missing. zlib stands in for them: it
// is on every system the program runs on.
#include "platform/optional_library.h"

#include <QTest>

#include <zlib.h>

using Missing = OptionalLibrary::Loaded::Missing;

class TestOptionalLibrary : public QObject
{
    Q_OBJECT

private slots:
    void bindsEveryFunction()
    {
        decltype(&::crc32) crc = nullptr;
        decltype(&::zlibVersion) version = nullptr;
        const OptionalLibrary::Loaded loaded =
            OptionalLibrary::load(QStringLiteral("z"), 1, {{crc, "crc32"}, {version, "zlibVersion"}});
        QVERIFY(loaded);
        QCOMPARE(loaded.missing, Missing::Nothing);
        const char abc[] = "abc";
        QCOMPARE(crc(0, reinterpret_cast<const Bytef *>(abc), 3), 0x352441c2UL);
        QCOMPARE(QByteArray(version()), QByteArray(zlibVersion()));
    }

    void bindsNothingWhenAnythingIsMissing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("version");
        QTest::addColumn<QByteArray>("middle");
        QTest::addColumn<Missing>("missing");
        QTest::addColumn<QString>("named");
        QTest::newRow("no such library") << "qyc-no-such-library" << 1 << QByteArray("adler32") << Missing::Library
                                         << "qyc-no-such-library";
        // Bound before it, found after it: neither may stay usable.
        QTest::newRow("a function missing")
            << "z" << 1 << QByteArray("qyc_no_such_function") << Missing::Function << "qyc_no_such_function";
    }
    void bindsNothingWhenAnythingIsMissing()
    {
        QFETCH(QString, name);
        QFETCH(int, version);
        QFETCH(QByteArray, middle);
        QFETCH(Missing, missing);
        QFETCH(QString, named);
        decltype(&::crc32) crc = nullptr;
        decltype(&::adler32) other = nullptr;
        decltype(&::zlibVersion) zlibVersionFound = nullptr;
        const OptionalLibrary::Loaded loaded = OptionalLibrary::load(
            name, version, {{crc, "crc32"}, {other, middle.constData()}, {zlibVersionFound, "zlibVersion"}});
        QVERIFY(!loaded);
        QCOMPARE(loaded.missing, missing);
        QVERIFY2(loaded.why.contains(named), qPrintable(loaded.why));
        QVERIFY(!crc);
        QVERIFY(!other);
        QVERIFY(!zlibVersionFound);
    }
};

QTEST_GUILESS_MAIN(TestOptionalLibrary)
#include "tst_optional_library.moc"
