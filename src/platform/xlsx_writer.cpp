#include "platform/xlsx_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdio>
#include <xlsxwriter.h>

namespace {

// libxlsxwriter has no named cell styles; the header takes the look of the
// built-in style "Title" (the heading font at 18 pt in the dark text colour).
lxw_format *titleFormat(lxw_workbook *workbook)
{
    lxw_format *f = workbook_add_format(workbook);
    format_set_font_name(f, "Calibri Light");
    format_set_font_scheme(f, "major");
    format_set_font_size(f, 18);
    format_set_font_color(f, 0x44546A);
    return f;
}

bool writeRow(lxw_worksheet *sheet, lxw_row_t row, const QStringList &values, lxw_format *format)
{
    for (qsizetype col = 0; col < values.size(); ++col) {
        if (values.at(col).isEmpty())
            continue;
        const QByteArray utf8 = values.at(col).toUtf8();
        if (worksheet_write_string(sheet, row, lxw_col_t(col), utf8.constData(), format) != LXW_NO_ERROR)
            return false;
    }
    return true;
}

bool writeWorkbook(const QString &path, const XlsxSheet &data)
{
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *workbook = workbook_new(file.constData());
    if (!workbook)
        return false;
    const QByteArray name = data.name.toUtf8();
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, name.isEmpty() ? nullptr : name.constData());
    bool ok = sheet != nullptr;
    if (ok && !data.header.isEmpty())
        ok = writeRow(sheet, 0, data.header, titleFormat(workbook));
    const lxw_row_t first = data.header.isEmpty() ? 0 : 1;
    for (qsizetype i = 0; ok && i < data.rows.size(); ++i)
        ok = writeRow(sheet, first + lxw_row_t(i), data.rows.at(i), nullptr);
    // Closing writes the file and frees the workbook in every case.
    const lxw_error closed = workbook_close(workbook);
    return ok && closed == LXW_NO_ERROR;
}

} // namespace

namespace XlsxWriter {

bool write(const QString &path, const XlsxSheet &sheet)
{
    const QFileInfo target(path);
    QString partPath;
    {
        // Only the unique name is wanted; libxlsxwriter writes the file itself.
        QTemporaryFile part(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX.part").arg(target.fileName())));
        if (!part.open())
            return false;
        partPath = part.fileName();
        part.setAutoRemove(false);
    }
    if (!writeWorkbook(partPath, sheet)) {
        QFile::remove(partPath);
        return false;
    }
    QFile::setPermissions(partPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                        QFileDevice::ReadOther);
    // rename(2) replaces the chosen file in one step.
    if (std::rename(QFile::encodeName(partPath).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        QFile::remove(partPath);
        return false;
    }
    return true;
}

QFuture<bool> writeInWorker(QString path, XlsxSheet sheet)
{
    return QtConcurrent::run([path = std::move(path), sheet = std::move(sheet)] { return write(path, sheet); });
}

} // namespace XlsxWriter
