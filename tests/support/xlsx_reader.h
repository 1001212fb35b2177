#pragma once

#include <QMap>
#include <QString>

#include <optional>

// Reads back what a test wrote as .xlsx: the cells of the first worksheet
// with their type, style and text, from the zip package itself.
struct XlsxCell
{
    QString type; // the cell's "t": "s" for a shared string, "str", "n" …
    bool formula = false;
    int style = 0;
    QString text; // the shared string, or the value as written
};

struct XlsxContent
{
    QString sheetName;
    QMap<QString, XlsxCell> cells; // by reference: "A1", "B2" …
    int lastRow = 0;               // 1-based; 0 when the sheet is empty
    // The font size of a cell style (its "s"), 0 when unknown.
    QMap<int, double> fontSizeOfStyle;

    [[nodiscard]] QString text(const QString &ref) const { return cells.value(ref).text; }
};

std::optional<XlsxContent> readXlsx(const QString &path);
