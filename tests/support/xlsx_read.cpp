/*
 * Turns an .xlsx file on disk into an XlsxContent. readXlsx loads the whole file, unzip splits the
 * package into a map from entry name to bytes, and the XML entries are then parsed one after
 * another. Shared strings and styles come before the sheet, because its cells refer to strings by
 * index. The pass over the sheet fills two views of the same cells: a map by reference and padded
 * rows of text. A file that can't be opened, a package unzip refuses or one without sheet1.xml
 * gives nullopt.
 */
#include "xlsx_read.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <zlib.h>

namespace {

// Zip numbers are little-endian, so the bytes 50 4b 05 06 give 0x06054b50 on a host of either byte
// order and at any alignment. The four bytes from `at` on must lie inside `b`.
quint32 le32(const QByteArray &b, qsizetype at)
{
    const auto *p = reinterpret_cast<const uchar *>(b.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 le16(const QByteArray &b, qsizetype at)
{
    const auto *p = reinterpret_cast<const uchar *>(b.constData() + at);
    return quint16(p[0] | p[1] << 8);
}

// Inflates in one call into a buffer of exactly `size` bytes, the unpacked size the zip directory
// gives.
std::optional<QByteArray> inflateRaw(const QByteArray &data, qsizetype size)
{
    QByteArray out(size, Qt::Uninitialized);
    z_stream z{};
    // Negative window bits mean raw deflate: a zip entry has no zlib header or checksum, and
    // inflate would fail looking for them.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    const int r = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    // Anything but Z_STREAM_END means the stream is damaged, cut short or longer than `size`.
    if (r != Z_STREAM_END)
        return std::nullopt;
    return out;
}

// The entries of a zip package by name.
std::optional<QHash<QString, QByteArray>> unzip(const QByteArray &zip)
{
    // The end record is 22 bytes long plus an optional comment, so the search starts at the last
    // place it fits and walks back over a comment. Input shorter than 22 bytes starts below zero
    // and is refused.
    qsizetype end = zip.size() - 22;
    while (end >= 0 && le32(zip, end) != 0x06054b50)
        --end;
    if (end < 0)
        return std::nullopt;
    const int count = le16(zip, end + 10);
    qsizetype at = le32(zip, end + 16);
    QHash<QString, QByteArray> out;
    for (int i = 0; i < count; ++i) {
        if (le32(zip, at) != 0x02014b50)
            return std::nullopt;
        const int method = le16(zip, at + 10);
        // Sizes come from the central directory, since a local header may hold zeros when the
        // package was written as a stream.
        const qsizetype packed = le32(zip, at + 20);
        const qsizetype size = le32(zip, at + 24);
        const int nameLength = le16(zip, at + 28);
        const int extra = le16(zip, at + 30);
        const int comment = le16(zip, at + 32);
        const qsizetype local = le32(zip, at + 42);
        const QString name = QString::fromUtf8(zip.mid(at + 46, nameLength));
        // The local header has its own name and extra lengths, and its extra field may differ from
        // the directory's. With a 15-byte name and no extra field the data starts at local + 45.
        const qsizetype data = local + 30 + le16(zip, local + 26) + le16(zip, local + 28);
        const QByteArray bytes = zip.mid(data, packed);
        if (method == 0) {
            out.insert(name, bytes);
        } else if (method == 8) {
            const auto inflated = inflateRaw(bytes, size);
            if (!inflated)
                return std::nullopt;
            out.insert(name, *inflated);
        } else {
            return std::nullopt;
        }
        at += 46 + nameLength + extra + comment;
    }
    return out;
}

// The place in the list is the index a cell refers to, so an empty item is kept too. Text split
// into runs is joined: runs "Ab" and "c" make one entry "Abc".
QStringList sharedStrings(const QByteArray &xml)
{
    QStringList out;
    QXmlStreamReader r(xml);
    QString current;
    bool inItem = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("si")) {
            inItem = true;
            current.clear();
        } else if (r.isStartElement() && r.name() == QLatin1String("t") && inItem) {
            current += r.readElementText();
        } else if (r.isEndElement() && r.name() == QLatin1String("si")) {
            out << current;
            inItem = false;
        }
    }
    return out;
}

// Reads the letters as a base-26 number without a zero, then makes it 0-based: "B3" gives 1,
// "AA10" gives 1 * 26 + 1 - 1 = 26. Without leading letters the result is -1.
int columnOf(const QString &ref)
{
    int col = 0;
    for (const QChar c : ref) {
        if (!c.isLetter())
            break;
        col = col * 26 + (c.toUpper().unicode() - 'A' + 1);
    }
    return col - 1;
}

QMap<int, double> styleFontSizes(const QByteArray &xml)
{
    QList<double> fontSizes;
    QList<int> xfFonts;
    QXmlStreamReader r(xml);
    QString section;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        const auto name = r.name();
        // cellStyleXfs is tracked only so that its xf elements aren't counted: a cell's style is
        // an index into cellXfs alone.
        if (name == QLatin1String("fonts") || name == QLatin1String("cellXfs") || name == QLatin1String("cellStyleXfs"))
            section = name.toString();
        else if (name == QLatin1String("font") && section == QLatin1String("fonts"))
            fontSizes << 0;
        else if (name == QLatin1String("sz") && section == QLatin1String("fonts") && !fontSizes.isEmpty())
            fontSizes.last() = r.attributes().value(QLatin1String("val")).toDouble();
        else if (name == QLatin1String("xf") && section == QLatin1String("cellXfs"))
            xfFonts << r.attributes().value(QLatin1String("fontId")).toInt();
    }
    QMap<int, double> out;
    // Resolves style to font to size: with fonts of 11 and 14, a style whose fontId is 1 gets 14.
    // An unknown fontId gets 0.
    for (int i = 0; i < xfFonts.size(); ++i)
        out.insert(i, fontSizes.value(xfFonts.at(i)));
    return out;
}

} // namespace

std::optional<XlsxContent> readXlsx(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const auto entries = unzip(file.readAll());
    if (!entries || !entries->contains(QStringLiteral("xl/worksheets/sheet1.xml")))
        return std::nullopt;
    XlsxContent content;
    const QStringList strings = sharedStrings(entries->value(QStringLiteral("xl/sharedStrings.xml")));
    content.fontSizeOfStyle = styleFontSizes(entries->value(QStringLiteral("xl/styles.xml")));

    QXmlStreamReader workbook(entries->value(QStringLiteral("xl/workbook.xml")));
    while (!workbook.atEnd()) {
        workbook.readNext();
        if (workbook.isStartElement() && workbook.name() == QLatin1String("sheet") && content.sheetName.isEmpty())
            content.sheetName = workbook.attributes().value(QLatin1String("name")).toString();
    }

    static const QRegularExpression kRow(QStringLiteral("(\\d+)$"));
    QXmlStreamReader r(entries->value(QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref;
    XlsxCell cell;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("c")) {
            ref = r.attributes().value(QLatin1String("r")).toString();
            // Starts afresh, so that no formula flag or text carries over from the cell before.
            cell = XlsxCell{};
            cell.type = r.attributes().value(QLatin1String("t")).toString();
            cell.style = r.attributes().value(QLatin1String("s")).toInt();
        } else if (r.isStartElement() && r.name() == QLatin1String("f")) {
            cell.formula = true;
        } else if (r.isStartElement() && (r.name() == QLatin1String("v") || r.name() == QLatin1String("t"))) {
            const QString value = r.readElementText();
            cell.text = cell.type == QLatin1String("s") ? strings.value(value.toInt()) : value;
        } else if (r.isEndElement() && r.name() == QLatin1String("c")) {
            const int row = kRow.match(ref).captured(1).toInt();
            const int col = columnOf(ref);
            // A cell without a usable reference has no place in the rows; row 0 would index before
            // the first one.
            if (row < 1 || col < 0)
                continue;
            content.cells.insert(ref, cell);
            content.lastRow = std::max(content.lastRow, row);
            // The file leaves out empty rows and cells, so both are padded to keep positions true:
            // "C2" needs two rows and three columns in the second.
            while (content.rows.size() < row)
                content.rows.append(QStringList());
            QStringList &shown = content.rows[row - 1];
            while (shown.size() <= col)
                shown.append(QString());
            shown[col] = cell.type == QLatin1String("s") || cell.type == QLatin1String("inlineStr")
                             ? cell.text
                             : QStringLiteral("#number:") + cell.text;
        }
    }
    return content;
}
