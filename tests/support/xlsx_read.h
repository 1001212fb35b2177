#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Reads back the first worksheet of an .xlsx file as the spreadsheet program
// would show it: rows of cell texts by column (A, B, ...), with inline and
// shared strings resolved. Nothing when the file is no readable workbook.
struct XlsxRows
{
    QString name;
    QList<QStringList> rows; // row 1 first; a missing cell is an empty text
};
std::optional<XlsxRows> readXlsxRows(const QString &path);
