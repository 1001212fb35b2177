/*
 * Checks the wallet's texts: amounts, fee rates, order and payout labels, and masked names and
 * accounts. Each function under test turns a plain value into a string and nothing is shared
 * between the tests, so the rows can run in any order.
 */
#include "utils/wallet_text.h"

#include <QTest>

class TestWalletText : public QObject
{
    Q_OBJECT
private slots:
    void money_data()
    {
        QTest::addColumn<qint64>("fen");
        QTest::addColumn<QString>("text");
        // Amounts come in hundredths, and zeros at the end of the decimals are dropped: 12340
        // gives 123.4 and 100 gives 1.
        QTest::newRow("1 fen") << qint64(1) << "0.01";
        QTest::newRow("10 fen") << qint64(10) << "0.1";
        QTest::newRow("100 fen") << qint64(100) << "1";
        QTest::newRow("99999 fen") << qint64(99999) << "999.99";
        QTest::newRow("12340 fen") << qint64(12340) << "123.4";
        QTest::newRow("0") << qint64(0) << "0";
        QTest::newRow("whole hundreds keep their zeros") << qint64(1000000) << "10000";
        // 9007199254740993 is 2^53 + 1, which a double can't hold. Going through floating point
        // would change the digits.
        QTest::newRow("beyond double precision") << qint64(900719925474099301) << "9007199254740993.01";
        // -5 / 100 is 0 in integer division, so the minus sign can't be taken from the whole part.
        QTest::newRow("a refund") << qint64(-5) << "-0.05";
    }
    void money()
    {
        QFETCH(qint64, fen);
        QFETCH(QString, text);
        QCOMPARE(WalletText::money(fen), text);
    }

    void feeRate_data()
    {
        QTest::addColumn<qint64>("tenths");
        QTest::addColumn<QString>("text");
        // The input is in tenths of a percent, and the one decimal stays even when it is zero,
        // unlike in the amounts.
        QTest::newRow("0") << qint64(0) << "0.0%";
        QTest::newRow("6") << qint64(6) << "0.6%";
        QTest::newRow("10") << qint64(10) << "1.0%";
        QTest::newRow("125") << qint64(125) << "12.5%";
    }
    void feeRate()
    {
        QFETCH(qint64, tenths);
        QFETCH(QString, text);
        QCOMPARE(WalletText::feeRate(tenths), text);
    }

    void orderTypesAndStatus()
    {
        QCOMPARE(WalletText::orderType(1), QStringLiteral("加片收入"));
        QCOMPARE(WalletText::orderType(2), QStringLiteral("底片下载收入"));
        QCOMPARE(WalletText::orderType(3), QStringLiteral("精修片下载收入"));
        // A type outside 1 to 3 gives an empty text.
        QCOMPARE(WalletText::orderType(4), QString());
        QCOMPARE(WalletText::orderType(0), QString());
        QCOMPARE(WalletText::withdrawStatus(0), QStringLiteral("待收账"));
        QCOMPARE(WalletText::withdrawStatus(1), QStringLiteral("已收账"));
        QCOMPARE(WalletText::withdrawStatus(2), QStringLiteral("已收账"));
    }

    void masks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("maskedName");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("maskedAccount");
        // A single character is both the first and the last, so it appears twice. The
        // two-character account keeps just its first.
        QTest::newRow("one character") << "A"
                                       << "A*A"
                                       << "ab"
                                       << "a*";
        QTest::newRow("two") << "AB"
                             << "A*B"
                             << "abcd"
                             << "a***d";
        // Long accounts keep three characters in front and four at the end. The four stars are
        // fixed: they replace 4 characters here and 7 in wx_qingyou_dev.
        QTest::newRow("three") << "ABC"
                               << "A*C"
                               << "13800138000"
                               << "138****8000";
        QTest::newRow("empty") << ""
                               << ""
                               << ""
                               << "";
        // For a mail address, the first character and everything from the @ on stay readable.
        QTest::newRow("Chinese") << "张小三"
                                 << "张*三"
                                 << "pay.me@example.com"
                                 << "p***@example.com";
        // A character outside the basic plane is never cut in half.
        QTest::newRow("beyond the basic plane")
            << QStringLiteral("𠮷野家") << QStringLiteral("𠮷*家") << "wx_qingyou_dev"
            << "wx_****_dev";
    }
    void masks()
    {
        QFETCH(QString, name);
        QFETCH(QString, maskedName);
        QFETCH(QString, account);
        QFETCH(QString, maskedAccount);
        QCOMPARE(WalletText::maskName(name), maskedName);
        QCOMPARE(WalletText::maskAccount(account), maskedAccount);
    }
};

QTEST_GUILESS_MAIN(TestWalletText)
#include "tst_wallet_text.moc"
