/*
 * Writes small workbooks to a temporary folder and reads them back with a separate reader, so the
 * checks cover the finished file and not the writer's state. A writer is used in the order open,
 * writeRow, finish; writeSheet does the whole job in one call. The file tests also look at the
 * folder itself, to see that the target changes only on finish and that nothing else is left
 * behind.
 */
#include "utils/xlsx_sheet_writer.h"
#include "xlsx_read.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestXlsxSheetWriter : public QObject
{
    Q_OBJECT

    static QStringList folderEntries(const QString &dir)
    {
        // Hidden files are listed too, so a leftover part file with a leading dot would be
        // noticed.
        return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    static bool writeText(const QString &path, const QByteArray &bytes)
    {
        // The file is closed when f goes out of scope, so the bytes are on disk before the caller
        // goes on.
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

private slots:
    void rowsReadBackAsText()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("明细.xlsx"));
        XlsxSheetWriter writer(path, QStringLiteral("2023-05-01至2023-06-30"));
        QVERIFY(writer.open());
        QVERIFY(writer.writeRow({QStringLiteral("项目"), QStringLiteral("金额")}));
        // Digits stay text, an empty cell stays empty, markup is no markup.
        QVERIFY(writer.writeRow({QStringLiteral("<b>林小满</b> & 周周"), QStringLiteral("0012.50")}));
        QVERIFY(writer.writeRow({QString(), QStringLiteral("99")}));
        QVERIFY(writer.finish());
        // The header counts as a row like the others.
        QCOMPARE(writer.rows(), 3);

        const auto sheet = readXlsx(path);
        QVERIFY(sheet);
        QCOMPARE(sheet->sheetName, QStringLiteral("2023-05-01至2023-06-30"));
        QCOMPARE(sheet->rows.size(), 3);
        QCOMPARE(sheet->rows.at(0), (QStringList{QStringLiteral("项目"), QStringLiteral("金额")}));
        QCOMPARE(sheet->rows.at(1), (QStringList{QStringLiteral("<b>林小满</b> & 周周"), QStringLiteral("0012.50")}));
        // The empty first cell must keep its place, or 99 would slide into the first column.
        QCOMPARE(sheet->rows.at(2), (QStringList{QString(), QStringLiteral("99")}));
        // Only the file itself is left in the folder.
        QCOMPARE(folderEntries(dir.path()), QStringList{QStringLiteral("明细.xlsx")});
    }

    // A whole sheet at once: the header in the title's 18 pt, the rows in
    // the default face; a formula-looking text stays a text cell.
    void sheetUnderATitleRow()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("表.xlsx"));
        const XlsxSheet sheet{QStringLiteral("档期安排"),
                              {QStringLiteral("时间"), QStringLiteral("金额"), QStringLiteral("备注")},
                              {{QStringLiteral("2024-03-05 09:30"), QStringLiteral("1.5"), QStringLiteral("=1+1")},
                               {QStringLiteral("0012"), QString(), QStringLiteral("@SUM(A1)")}}};
        QVERIFY(XlsxSheetWriter::writeSheet(path, sheet));

        const std::optional<XlsxContent> xlsx = readXlsx(path);
        QVERIFY(xlsx);
        QCOMPARE(xlsx->sheetName, QStringLiteral("档期安排"));
        QCOMPARE(xlsx->rows, (QList<QStringList>{sheet.header, sheet.rows.at(0), sheet.rows.at(1)}));
        // The key is the cell's reference, such as A1, and names the failing cell.
        for (auto it = xlsx->cells.cbegin(); it != xlsx->cells.cend(); ++it)
            QVERIFY2(it->isText(), qPrintable(it.key()));
        // A cell holds only a style number; the font size is looked up through it.
        QCOMPARE(xlsx->fontSizeOfStyle.value(xlsx->cells.value(QStringLiteral("A1")).style), 18.0);
        QCOMPARE(xlsx->cells.value(QStringLiteral("C1")).style, xlsx->cells.value(QStringLiteral("A1")).style);
        QVERIFY(xlsx->fontSizeOfStyle.value(xlsx->cells.value(QStringLiteral("A2")).style) < 18.0);
        QVERIFY(!XlsxSheetWriter::writeSheet(dir.filePath(QStringLiteral("gone/表.xlsx")), sheet));
    }

    void aFileIsReplacedOnlyWhenTheNewOneIsComplete()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.xlsx"));
        QVERIFY(writeText(path, "before"));
        {
            // The inner block matters: the writer is destroyed at its end, before the folder is
            // checked.
            XlsxSheetWriter abandoned(path);
            QVERIFY(abandoned.open());
            QVERIFY(abandoned.writeRow({QStringLiteral("x")}));
            // Never finished: the old file stays and no part file is left.
        }
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("before"));
        QCOMPARE(folderEntries(dir.path()), QStringList{QStringLiteral("a.xlsx")});

        XlsxSheetWriter writer(path);
        QVERIFY(writer.open());
        QVERIFY(writer.writeRow({QStringLiteral("新的")}));
        QVERIFY(writer.finish());
        const std::optional<XlsxContent> rewritten = readXlsx(path);
        QVERIFY(rewritten);
        // value(0) gives an empty list when there are no rows, so the test fails instead of
        // crashing.
        QCOMPARE(rewritten->rows.value(0), QStringList{QStringLiteral("新的")});
        // Temporary files are often readable by their owner only; the finished workbook must be
        // readable by others as well.
        QCOMPARE(QFileInfo(path).permissions() & QFileDevice::ReadOther, QFileDevice::ReadOther);
    }

    void aFolderThatTakesNoFileFails()
    {
        QTemporaryDir dir;
        // The folder named gone is never created, so open fails. The later calls must then return
        // false too, and error must hold a text.
        XlsxSheetWriter writer(dir.filePath(QStringLiteral("gone/x.xlsx")));
        QVERIFY(!writer.open());
        QVERIFY(!writer.error().isEmpty());
        QVERIFY(!writer.writeRow({QStringLiteral("x")}));
        QVERIFY(!writer.finish());
    }
};

QTEST_GUILESS_MAIN(TestXlsxSheetWriter)
#include "tst_xlsx_sheet_writer.moc"
