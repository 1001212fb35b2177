#include "xlsx_read.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <zlib.h>

namespace {

quint32 u32(const QByteArray &b, qsizetype at)
{
    const auto *p = reinterpret_cast<const uchar *>(b.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 u16(const QByteArray &b, qsizetype at)
{
    const auto *p = reinterpret_cast<const uchar *>(b.constData() + at);
    return quint16(p[0] | p[1] << 8);
}

std::optional<QByteArray> inflateRaw(const QByteArray &in, qsizetype size)
{
    QByteArray out(size, Qt::Uninitialized);
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    if (rc != Z_STREAM_END)
        return std::nullopt;
    return out;
}

// name -> uncompressed bytes of every entry.
std::optional<QHash<QString, QByteArray>> entries(const QByteArray &zip)
{
    qsizetype eocd = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (eocd < 0 || eocd + 22 > zip.size())
        return std::nullopt;
    const quint16 count = u16(zip, eocd + 10);
    qsizetype at = u32(zip, eocd + 16);
    QHash<QString, QByteArray> out;
    for (int i = 0; i < count; ++i) {
        if (at + 46 > zip.size() || u32(zip, at) != 0x02014b50)
            return std::nullopt;
        const quint16 method = u16(zip, at + 10);
        const quint32 packed = u32(zip, at + 20);
        const quint32 size = u32(zip, at + 24);
        const quint16 nameLen = u16(zip, at + 28), extraLen = u16(zip, at + 30), commentLen = u16(zip, at + 32);
        const quint32 local = u32(zip, at + 42);
        const QString name = QString::fromUtf8(zip.mid(at + 46, nameLen));
        at += 46 + nameLen + extraLen + commentLen;
        const qsizetype data = local + 30 + u16(zip, local + 26) + u16(zip, local + 28);
        const QByteArray raw = zip.mid(data, packed);
        if (method == 0) {
            out.insert(name, raw);
        } else if (const auto inflated = inflateRaw(raw, size)) {
            out.insert(name, *inflated);
        } else {
            return std::nullopt;
        }
    }
    return out;
}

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

QStringList sharedStrings(const QByteArray &xml)
{
    QStringList out;
    QXmlStreamReader r(xml);
    QString current;
    bool inSi = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("si")) {
            inSi = true;
            current.clear();
        } else if (r.isStartElement() && r.name() == QLatin1String("t") && inSi) {
            current += r.readElementText();
        } else if (r.isEndElement() && r.name() == QLatin1String("si")) {
            out << current;
            inSi = false;
        }
    }
    return out;
}

} // namespace

std::optional<XlsxRows> readXlsxRows(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const auto files = entries(file.readAll());
    if (!files || !files->contains(QStringLiteral("xl/worksheets/sheet1.xml")))
        return std::nullopt;
    XlsxRows sheet;
    QXmlStreamReader book(files->value(QStringLiteral("xl/workbook.xml")));
    while (!book.atEnd()) {
        book.readNext();
        if (book.isStartElement() && book.name() == QLatin1String("sheet")) {
            sheet.name = book.attributes().value(QLatin1String("name")).toString();
            break;
        }
    }
    const QStringList shared = sharedStrings(files->value(QStringLiteral("xl/sharedStrings.xml")));
    QXmlStreamReader r(files->value(QStringLiteral("xl/worksheets/sheet1.xml")));
    QStringList *row = nullptr;
    int col = 0;
    QString type;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        if (r.name() == QLatin1String("row")) {
            const int n = r.attributes().value(QLatin1String("r")).toInt();
            while (sheet.rows.size() < n)
                sheet.rows.append(QStringList());
            row = &sheet.rows[n - 1];
        } else if (r.name() == QLatin1String("c") && row) {
            col = columnOf(r.attributes().value(QLatin1String("r")).toString());
            type = r.attributes().value(QLatin1String("t")).toString();
            while (row->size() <= col)
                row->append(QString());
        } else if (r.name() == QLatin1String("t") && row && type == QLatin1String("inlineStr")) {
            (*row)[col] = r.readElementText();
        } else if (r.name() == QLatin1String("v") && row) {
            const QString v = r.readElementText();
            (*row)[col] = type == QLatin1String("s") ? shared.value(v.toInt()) : QStringLiteral("#number:") + v;
        }
    }
    return sheet;
}
