#pragma once

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

// One worksheet of texts: a header row and the rows under it. Every value
// is written as a string cell, never as a number or a formula, so a client's
// "=1+1" stays text; an empty value leaves its cell empty.
struct XlsxSheet
{
    QString name;
    QStringList header;
    QList<QStringList> rows;
};

// Spreadsheet files (.xlsx) of one worksheet, written with libxlsxwriter.
namespace XlsxWriter {

// Writes the workbook next to `path` and then moves it over `path`, so a
// failed write leaves an existing file as it was. True when the file is there.
// Runs on the calling thread: the UI loop uses writeInWorker.
[[nodiscard]] bool write(const QString &path, const XlsxSheet &sheet);

// The same in a worker thread.
[[nodiscard]] QFuture<bool> writeInWorker(QString path, XlsxSheet sheet);

} // namespace XlsxWriter
