#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// Reads back the first worksheet of an .xlsx file from the zip package
// itself: the rows as the spreadsheet program shows them, and each cell with
// its type, style and text. Nothing when the file is no readable workbook.
struct XlsxCell
{
    QString type; // the cell's "t": "s" for a shared string, "inlineStr", "str", "n" …
    bool formula = false;
    int style = 0;
    QString text; // the string, or the value as written

    // A text cell (shared or inline), never a number or a formula.
    [[nodiscard]] bool isText() const
    {
        return !formula && (type == QLatin1String("s") || type == QLatin1String("inlineStr"));
    }
};

struct XlsxContent
{
    QString sheetName;
    // Row 1 first, cells by column (A, B, ...); a missing cell is an empty
    // text, a number shows as "#number:<value>".
    QList<QStringList> rows;
    QMap<QString, XlsxCell> cells; // by reference: "A1", "B2" …
    int lastRow = 0;               // 1-based; 0 when the sheet is empty
    // The font size of a cell style (its "s"), 0 when unknown.
    QMap<int, double> fontSizeOfStyle;

    [[nodiscard]] QString text(const QString &ref) const { return cells.value(ref).text; }
};

std::optional<XlsxContent> readXlsx(const QString &path);
