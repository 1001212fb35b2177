#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <span>

struct lxw_format;
struct lxw_workbook;
struct lxw_worksheet;

// One worksheet written at once: a header row and the rows under it.
struct XlsxSheet
{
    QString name;
    QStringList header;
    QList<QStringList> rows;
};

// One worksheet of text cells written to an .xlsx file row by row, in the
// spreadsheet writer's constant-memory mode, so a sheet of a hundred thousand
// rows costs no more memory than one row. The file is built beside the target
// and moved over it only when complete: a failed write never leaves half a
// file, nor destroys the one that was there.
//
// Not tied to a thread: a worker may write it, as long as one thread at a
// time does.
//
// Every value is a string cell, never a number or a formula, so a client's
// "=1+1" stays text; an empty value leaves its cell empty.
class XlsxSheetWriter
{
public:
    // `sheet` to `path` in one go: its header in the title style, then its
    // rows. True when the file is there; else `why`, if given, says why for
    // the user. Runs on the calling thread.
    [[nodiscard]] static bool writeSheet(const QString &path, const XlsxSheet &sheet, QString *why = nullptr);

    // `sheetName` empty: the writer's default ("Sheet1").
    explicit XlsxSheetWriter(QString path, QString sheetName = {});
    // Throws away a file that was not finished.
    ~XlsxSheetWriter();
    XlsxSheetWriter(const XlsxSheetWriter &) = delete;
    XlsxSheetWriter &operator=(const XlsxSheetWriter &) = delete;

    // False (see error()) when the folder takes no new file.
    bool open();
    // The next row, every cell as text; false after a failure.
    bool writeRow(const QStringList &cells);
    // The same with the cells already in UTF-8, each ending in a NUL: a large
    // sheet hands its rows over without a list of strings for each.
    bool writeRow(std::span<const char *const> utf8Cells);
    // A heading row: the look of the spreadsheet's built-in "Title" style.
    bool writeTitleRow(const QStringList &cells);
    // Writes the workbook and moves it over the target; false on failure.
    bool finish();

    [[nodiscard]] int rows() const { return m_rows; }
    // Why the last step failed, for the user.
    [[nodiscard]] QString error() const { return m_error; }

private:
    void discard();
    bool writeCells(std::span<const char *const> utf8Cells, lxw_format *format);
    bool writeCells(const QStringList &cells, lxw_format *format);

    QString m_path;
    QString m_sheetName;
    QString m_partPath;
    lxw_workbook *m_workbook = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    int m_rows = 0;
    QString m_error;
};
