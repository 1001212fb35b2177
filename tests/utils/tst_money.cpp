/*
 * Checks that amounts pass between yuan texts, whole fen and the stored text of an add-on
 * service's price without losing a fen. Yuan and fen texts are parsed into optional integers,
 * which are empty when the text is no amount. An offer is read into a single price, kept as a yuan
 * text, and a list of packages; write() builds the stored text from the same parts. The last test
 * joins the two directions by reading back what was written.
 */
#include "utils/add_service_price.h"
#include "utils/money.h"

#include <QTest>

class TestMoney : public QObject
{
    Q_OBJECT
private slots:
    void yuanToFen_data()
    {
        QTest::addColumn<QString>("yuan");
        QTest::addColumn<qint64>("fen"); // -1: no amount
        // In floating point 19.99 * 100 comes out just below 1999, and cutting it would lose a
        // fen.
        QTest::newRow("19.99 exactly, not 1998") << "19.99" << qint64(1999);
        QTest::newRow("0.29 exactly, not 28") << "0.29" << qint64(29);
        QTest::newRow("1.1") << "1.1" << qint64(110);
        QTest::newRow("9.90") << "9.90" << qint64(990);
        QTest::newRow("whole") << "100" << qint64(10000);
        QTest::newRow("third decimal rounds up at 5") << "0.005" << qint64(1);
        QTest::newRow("third decimal rounds down below 5") << "19.994" << qint64(1999);
        // The third decimal rounds the fen up from 99 to 100, and the carry must reach the yuan:
        // 19.995 becomes 2000.
        QTest::newRow("rounding carries") << "19.995" << qint64(2000);
        QTest::newRow("point last") << "5." << qint64(500);
        QTest::newRow("point first") << ".5" << qint64(50);
        QTest::newRow("leading zeros") << "007.10" << qint64(710);
        QTest::newRow("blanks around") << " 3.5 " << qint64(350);
        QTest::newRow("zero") << "0" << qint64(0);
        QTest::newRow("empty") << "" << qint64(-1);
        QTest::newRow("point alone") << "." << qint64(-1);
        QTest::newRow("two points") << "1.2.3" << qint64(-1);
        QTest::newRow("sign") << "-1" << qint64(-1);
        QTest::newRow("letters") << "1e3" << qint64(-1);
        // Times 100 this is about 1e20, beyond the 9.2e18 a qint64 can hold, so there is no
        // amount.
        QTest::newRow("too large for fen") << "999999999999999999" << qint64(-1);
    }
    void yuanToFen()
    {
        QFETCH(QString, yuan);
        QFETCH(qint64, fen);
        // The leading :: is needed because inside the class the plain name means this test method.
        const auto got = ::yuanToFen(yuan);
        // -1 can stand for an empty result because a text with a sign is refused, so no parsed
        // amount is negative.
        QCOMPARE(got.value_or(-1), fen);
    }

    void fenTexts()
    {
        QCOMPARE(fenTextToFen(QStringLiteral("990.0")).value_or(-1), qint64(990));
        // What a floating-point writer once stored for 1.1 yuan.
        QCOMPARE(fenTextToFen(QStringLiteral("110.00000000000001")).value_or(-1), qint64(110));
        // The fraction is rounded to the nearest fen; cutting it would give 1998.
        QCOMPARE(fenTextToFen(QStringLiteral("1998.9999999999998")).value_or(-1), qint64(1999));
        QVERIFY(!fenTextToFen(QStringLiteral("abc")));
        QCOMPARE(fenToYuanText(1999), QStringLiteral("19.99"));
        QCOMPARE(fenToYuanText(5), QStringLiteral("0.05"));
        QCOMPARE(fenToYuanText(0), QStringLiteral("0.00"));
        QCOMPARE(fenToYuanText(100000), QStringLiteral("1000.00"));
    }

    void readOffer_data()
    {
        QTest::addColumn<int>("type"); // 0: absent
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("single");
        QTest::addColumn<QList<ServicePackage>>("packages");
        const QList<ServicePackage> two{{10, 2, 990}, {20, 5, 1800}};
        QTest::newRow("type 1: one price") << 1 << "1999"
                                           << "19.99" << QList<ServicePackage>{};
        QTest::newRow("type 1: fraction kept by old writers") << 1 << "110.00000000000001"
                                                              << "1.10" << QList<ServicePackage>{};
        // Each package is three numbers joined by hyphens, filling the fields of ServicePackage in
        // order, and commas separate the packages.
        QTest::newRow("type 2: packages only") << 2 << "10-2-990,20-5-1800"
                                               << "" << two;
        // A part without hyphens is the single price in fen, so 990.0 becomes 9.90. A first part
        // with hyphens is a package, and the single price then stays empty.
        QTest::newRow("type 3: price then package") << 3 << "990.0,10-2-990"
                                                    << "9.90" << QList<ServicePackage>{{10, 2, 990}};
        QTest::newRow("type 3: packages only") << 3 << "10-2-990,20-5-1800"
                                               << "" << two;
        QTest::newRow("type 3: price only") << 3 << "150.0"
                                            << "1.50" << QList<ServicePackage>{};
        // A price that cannot be read still counts as present, so the text is 0.00 and not empty;
        // the package after it is kept.
        QTest::newRow("unreadable price counts as 0") << 3 << "abc,10-2-990"
                                                      << "0.00" << QList<ServicePackage>{{10, 2, 990}};
        // "10-2" has hyphens and so is not taken for a price, but it lacks a third number. It and
        // "a-b-c" are left out without stopping the rest.
        QTest::newRow("malformed package left out") << 3 << "10-2,10-2-990,a-b-c"
                                                    << "" << QList<ServicePackage>{{10, 2, 990}};
        QTest::newRow("empty text") << 3 << ""
                                    << "" << QList<ServicePackage>{};
    }
    void readOffer()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(QString, single);
        QFETCH(QList<ServicePackage>, packages);
        const AddServiceOffer offer = AddServicePrice::read(type ? std::optional<qint64>(type) : std::nullopt, text);
        QCOMPARE(offer.singlePrice, single);
        QCOMPARE(offer.packages, packages);
    }

    void writeOffer()
    {
        const QList<ServicePackage> one{{10, 2, 990}};
        // Without a single price the text starts with the package, with no empty part or comma
        // before it.
        QCOMPARE(AddServicePrice::write(std::nullopt, one), QStringLiteral("10-2-990"));
        // The single price is written with ".0" while package numbers stay whole, so the stored
        // text matches 990.0 in the reading rows.
        QCOMPARE(AddServicePrice::write(990, one), QStringLiteral("990.0,10-2-990"));
        QCOMPARE(AddServicePrice::write(110, {}), QStringLiteral("110.0"));
        QCOMPARE(AddServicePrice::write(1999, {{10, 2, 990}, {1, 0, 100}}), QStringLiteral("1999.0,10-2-990,1-0-100"));
        // What is written reads back the same.
        const AddServiceOffer back = AddServicePrice::read(3, AddServicePrice::write(1999, one));
        // 1999 fen is written as 1999.0 and read back as the yuan text 19.99.
        QCOMPARE(back.singlePrice, QStringLiteral("19.99"));
        QCOMPARE(back.packages, one);
    }
};

QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
