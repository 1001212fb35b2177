// The spreadsheet writer read back from the file: every value a string cell
// (a formula-looking text stays text), the styled header, empty cells left
// out, and a file replaced only by a complete workbook.

#include "platform/xlsx_writer.h"
#include "xlsx_reader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Writes small workbooks with XlsxWriter and reads them back through readXlsx, so the checks see
// the file as parsed, not the writer's own state. The first test goes through writeInWorker and
// looks at cell types, styles and gaps. The second calls write directly, over an existing file and
// into a folder that does not exist. Each test has its own QTemporaryDir, removed when the test
// ends, so they share nothing.
class TestXlsxWriter : public QObject
{
    Q_OBJECT
private slots:
    void cellsAreStringsUnderAStyledHeader()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("表.xlsx"));
        // The values are ones a typed cell would change: "0012" as a number would lose its zeros,
        // and "=1+1" as a formula would show 2.
        XlsxSheet sheet{QStringLiteral("档期安排"),
                        {QStringLiteral("时间"), QStringLiteral("金额"), QStringLiteral("备注")},
                        {{QStringLiteral("2024-03-05 09:30"), QStringLiteral("1.5"), QStringLiteral("=1+1")},
                         {QStringLiteral("0012"), QString(), QStringLiteral("@SUM(A1)")}}};
        // The result is taken before reading, so the file is opened only after the worker has
        // reported success.
        QVERIFY(XlsxWriter::writeInWorker(path, sheet).result());

        const std::optional<XlsxContent> xlsx = readXlsx(path);
        QVERIFY(xlsx);
        QCOMPARE(xlsx->sheetName, QStringLiteral("档期安排"));
        // The header is row 1, so two data rows end at row 3.
        QCOMPARE(xlsx->lastRow, 3);
        QCOMPARE(xlsx->text(QStringLiteral("A1")), QStringLiteral("时间"));
        QCOMPARE(xlsx->text(QStringLiteral("B2")), QStringLiteral("1.5"));
        QCOMPARE(xlsx->text(QStringLiteral("C2")), QStringLiteral("=1+1"));
        QCOMPARE(xlsx->text(QStringLiteral("A3")), QStringLiteral("0012"));
        QVERIFY(!xlsx->cells.contains(QStringLiteral("B3"))); // empty stays empty
        // Type "s" marks a cell that points into the workbook's shared string table.
        for (auto it = xlsx->cells.cbegin(); it != xlsx->cells.cend(); ++it) {
            QVERIFY2(it->type == QLatin1String("s") && !it->formula, qPrintable(it.key()));
        }
        // The header in the title's 18 pt, the rows in the default face.
        QCOMPARE(xlsx->fontSizeOfStyle.value(xlsx->cells.value(QStringLiteral("A1")).style), 18.0);
        QCOMPARE(xlsx->cells.value(QStringLiteral("C1")).style, xlsx->cells.value(QStringLiteral("A1")).style);
        QVERIFY(xlsx->fontSizeOfStyle.value(xlsx->cells.value(QStringLiteral("A2")).style) < 18.0);
    }

    void replacesAFileAndFailsWithoutAFolder()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("plans.xlsx"));
        {
            // The inner block closes the old file before the writer replaces it; Windows can
            // refuse to replace a file that is still open.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("not a workbook");
        }
        QVERIFY(XlsxWriter::write(path, {QString(), {QStringLiteral("姓名")}, {}}));
        const std::optional<XlsxContent> xlsx = readXlsx(path);
        QVERIFY(xlsx);
        QCOMPARE(xlsx->lastRow, 1);
        // Hidden files are listed too, so a temporary file left beside the workbook would fail
        // this.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("plans.xlsx")});

        const QString nowhere = dir.filePath(QStringLiteral("missing/plans.xlsx"));
        QVERIFY(!XlsxWriter::write(nowhere, {QString(), {QStringLiteral("姓名")}, {}}));
        QVERIFY(!QFile::exists(nowhere));
    }
};

QTEST_GUILESS_MAIN(TestXlsxWriter)
#include "tst_xlsx_writer.moc"
