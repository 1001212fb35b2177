// The optional libraries are bound whole or not at all: a caller that finds
// its table must be able to call every function in it, and the terminal line
// its caller prints must name what was missing. zlib stands in for them: it
// is on every system the program runs on. A table is filled once, whichever
// threads ask: the keyring is asked off the window's thread, the export on a
// worker, and a library found missing is said so once, not at every call.
#include "platform/optional_library.h"

#include <QTest>

#include <array>
#include <atomic>
#include <latch>
#include <thread>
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

    void fillsOnceWhicheverThreadsAsk_data()
    {
        QTest::addColumn<bool>("found");
        QTest::newRow("found") << true;
        QTest::newRow("missing") << false;
    }
    void fillsOnceWhicheverThreadsAsk()
    {
        QFETCH(bool, found);
        struct Table
        {
            bool filled = false;
        };
        static std::atomic<int> fills;
        fills = 0;
        // A place of call for each row, as each library has its own.
        const auto table = [found]() -> const Table * {
            if (found) {
                return OptionalLibrary::once<Table>([](Table &t) {
                    ++fills;
                    t.filled = true;
                    return true;
                });
            }
            return OptionalLibrary::once<Table>([](Table &) {
                ++fills;
                return false;
            });
        };
        std::array<const Table *, 8> got{};
        std::latch start(got.size());
        std::array<std::thread, got.size()> threads;
        for (size_t i = 0; i < got.size(); ++i) {
            threads[i] = std::thread([&, i] {
                start.arrive_and_wait();
                got[i] = table();
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        QCOMPARE(table(), got[0]);
        QCOMPARE(fills.load(), 1);
        for (const Table *one : got)
            QCOMPARE(one, got[0]);
        QCOMPARE(got[0] != nullptr, found);
        if (found)
            QVERIFY(got[0]->filled);
    }
};

QTEST_GUILESS_MAIN(TestOptionalLibrary)
#include "tst_optional_library.moc"
