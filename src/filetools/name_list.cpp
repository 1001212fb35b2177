#include "filetools/name_list.h"

#include "platform/native_file.h"

#include <QSaveFile>
#include <QStringDecoder>

namespace NameList {

namespace {

constexpr QChar kMark(0xFEFF);

bool isSeparator(QChar c)
{
    return c == QLatin1Char(',') || c == QChar(0xFF0C) || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

} // namespace

QStringList parse(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return {};
    QStringList names;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isSeparator(text.at(i)))
            continue;
        // A byte-order mark, the file's or one left at a name's start, is no
        // part of a name: written back it would read as the file's mark.
        while (start < i && text.at(start) == kMark)
            ++start;
        if (i > start)
            names << text.mid(start, i - start);
        start = i + 1;
    }
    return names;
}

QStringList readFile(const QString &path)
{
    // A FIFO or device chosen as the list would hold its open() for ever:
    // only a regular file is read.
    const std::optional<QByteArray> bytes = NativeFile::readRegular(NativeFile::pathBytes(path), kMaxFileBytes);
    return bytes ? parse(*bytes) : QStringList();
}

QByteArray encode(const QString &text)
{
    // The marks parse drops: so the file never begins with one, and what is
    // written reads back as the same names.
    QString out;
    out.reserve(text.size());
    bool nameStart = true;
    for (const QChar c : text) {
        if (nameStart && c == kMark)
            continue;
        nameStart = isSeparator(c);
        out += c;
    }
    return out.toUtf8();
}

QString join(const QStringList &names)
{
    return names.join(QLatin1Char('\n'));
}

bool writeFile(const QString &path, const QString &text, QString *error)
{
    QSaveFile file(path);
    const QByteArray bytes = encode(text);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace NameList
