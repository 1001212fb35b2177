#include "utils/xlsx_sheet_writer.h"

#include "platform/optional_library.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QVarLengthArray>

#include <cstdio>
#include <xlsxwriter.h>

namespace {

// The spreadsheet writer (with the zip and crypto libraries under it) is
// loaded on the first export, not at every start: few starts export. The
// pointers keep the types of the header we build against.
struct Xlsx
{
    decltype(&::workbook_new_opt) workbook_new_opt = nullptr;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet = nullptr;
    decltype(&::workbook_add_format) workbook_add_format = nullptr;
    decltype(&::workbook_close) workbook_close = nullptr;
    decltype(&::lxw_workbook_free) lxw_workbook_free = nullptr;
    decltype(&::worksheet_write_string) worksheet_write_string = nullptr;
    decltype(&::lxw_strerror) lxw_strerror = nullptr;
    decltype(&::format_set_font_name) format_set_font_name = nullptr;
    decltype(&::format_set_font_scheme) format_set_font_scheme = nullptr;
    decltype(&::format_set_font_size) format_set_font_size = nullptr;
    decltype(&::format_set_font_color) format_set_font_color = nullptr;
};

// Null when the library cannot be loaded; loaded once, from any thread.
const Xlsx *xlsx()
{
    return OptionalLibrary::once<Xlsx>([](Xlsx &table) {
        return bool(OptionalLibrary::load(QStringLiteral("xlsxwriter"), QYC_XLSXWRITER_SOVERSION,
                                          {{table.workbook_new_opt, "workbook_new_opt"},
                                           {table.workbook_add_worksheet, "workbook_add_worksheet"},
                                           {table.workbook_add_format, "workbook_add_format"},
                                           {table.workbook_close, "workbook_close"},
                                           {table.lxw_workbook_free, "lxw_workbook_free"},
                                           {table.worksheet_write_string, "worksheet_write_string"},
                                           {table.lxw_strerror, "lxw_strerror"},
                                           {table.format_set_font_name, "format_set_font_name"},
                                           {table.format_set_font_scheme, "format_set_font_scheme"},
                                           {table.format_set_font_size, "format_set_font_size"},
                                           {table.format_set_font_color, "format_set_font_color"}}));
    });
}

// Excel's limit on the characters of one cell.
constexpr qsizetype kMaxCellChars = 32767;

// libxlsxwriter has no named cell styles; a heading takes the look of the
// built-in style "Title" (the heading font at 18 pt in the dark text colour).
lxw_format *titleFormat(lxw_workbook *workbook)
{
    const Xlsx *x = xlsx(); // loaded: the workbook exists
    lxw_format *f = x->workbook_add_format(workbook);
    x->format_set_font_name(f, "Calibri Light");
    x->format_set_font_scheme(f, "major");
    x->format_set_font_size(f, 18);
    x->format_set_font_color(f, 0x44546A);
    return f;
}

} // namespace

XlsxSheetWriter::XlsxSheetWriter(QString path, QString sheetName)
    : m_path(std::move(path))
    , m_sheetName(std::move(sheetName))
{}

XlsxSheetWriter::~XlsxSheetWriter()
{
    discard();
}

void XlsxSheetWriter::discard()
{
    if (m_workbook) {
        // Freed without being written: nothing of it is wanted.
        xlsx()->lxw_workbook_free(m_workbook);
        m_workbook = nullptr;
        m_sheet = nullptr;
    }
    if (!m_partPath.isEmpty()) {
        QFile::remove(m_partPath);
        m_partPath.clear();
    }
}

bool XlsxSheetWriter::open()
{
    discard();
    m_rows = 0;
    m_error.clear();
    const QFileInfo target(m_path);
    // A name of our own in the target's folder: the finished file is renamed
    // into place, which is atomic only within one file system.
    QTemporaryFile part(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX.part").arg(target.fileName())));
    part.setAutoRemove(false);
    if (!part.open()) {
        m_error = QStringLiteral("无法在所选位置创建文件");
        return false;
    }
    m_partPath = part.fileName();
    // A spreadsheet is no secret: the usual rights of a new file, not the
    // temporary file's owner-only ones.
    part.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    part.close();

    const Xlsx *x = xlsx();
    if (!x) {
        m_error = QStringLiteral("无法创建表格");
        discard();
        return false;
    }
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const QByteArray partName = QFile::encodeName(m_partPath);
    m_workbook = x->workbook_new_opt(partName.constData(), &options);
    if (!m_workbook) {
        m_error = QStringLiteral("无法创建表格");
        discard();
        return false;
    }
    const QByteArray sheetName = m_sheetName.toUtf8();
    m_sheet = x->workbook_add_worksheet(m_workbook, m_sheetName.isEmpty() ? nullptr : sheetName.constData());
    if (!m_sheet) {
        m_error = QStringLiteral("无法创建工作表");
        discard();
        return false;
    }
    return true;
}

bool XlsxSheetWriter::writeSheet(const QString &path, const XlsxSheet &sheet, QString *why)
{
    XlsxSheetWriter writer(path, sheet.name);
    bool ok = writer.open() && (sheet.header.isEmpty() || writer.writeTitleRow(sheet.header));
    for (qsizetype i = 0; ok && i < sheet.rows.size(); ++i)
        ok = writer.writeRow(sheet.rows.at(i));
    ok = ok && writer.finish();
    if (!ok && why)
        *why = writer.error();
    return ok;
}

bool XlsxSheetWriter::writeRow(const QStringList &cells)
{
    return writeCells(cells, nullptr);
}

bool XlsxSheetWriter::writeRow(std::span<const char *const> utf8Cells)
{
    return writeCells(utf8Cells, nullptr);
}

bool XlsxSheetWriter::writeTitleRow(const QStringList &cells)
{
    if (!m_workbook)
        return false;
    return writeCells(cells, titleFormat(m_workbook));
}

bool XlsxSheetWriter::writeCells(const QStringList &cells, lxw_format *format)
{
    QList<QByteArray> utf8;
    QVarLengthArray<const char *, 8> pointers;
    utf8.reserve(cells.size());
    for (const QString &text : cells) {
        utf8 << text.left(kMaxCellChars).toUtf8();
        pointers << utf8.constLast().constData();
    }
    return writeCells(std::span<const char *const>(pointers.constData(), size_t(pointers.size())), format);
}

bool XlsxSheetWriter::writeCells(std::span<const char *const> utf8Cells, lxw_format *format)
{
    if (!m_sheet)
        return false;
    for (size_t col = 0; col < utf8Cells.size(); ++col) {
        const char *utf8 = utf8Cells[col];
        if (!utf8 || !*utf8)
            continue; // an empty cell is a cell left blank
        const lxw_error err = xlsx()->worksheet_write_string(m_sheet, lxw_row_t(m_rows), lxw_col_t(col), utf8, format);
        if (err != LXW_NO_ERROR) {
            m_error = QStringLiteral("写入表格失败（%1）").arg(QString::fromUtf8(xlsx()->lxw_strerror(err)));
            discard();
            return false;
        }
    }
    ++m_rows;
    return true;
}

bool XlsxSheetWriter::finish()
{
    if (!m_workbook)
        return false;
    const lxw_error err = xlsx()->workbook_close(m_workbook);
    m_workbook = nullptr;
    m_sheet = nullptr;
    if (err != LXW_NO_ERROR) {
        m_error = QStringLiteral("写入文件失败（%1）").arg(QString::fromUtf8(xlsx()->lxw_strerror(err)));
        discard();
        return false;
    }
    // rename() replaces the target in one step; the user chose to replace it
    // when the save dialog asked.
    const QByteArray from = QFile::encodeName(m_partPath);
    const QByteArray to = QFile::encodeName(m_path);
    if (std::rename(from.constData(), to.constData()) != 0) {
        m_error = QStringLiteral("无法保存到所选位置");
        discard();
        return false;
    }
    m_partPath.clear();
    return true;
}
