#include "filetools/name_list.h"

#include "platform/native_file.h"

#include <QSaveFile>
#include <QStringDecoder>

namespace NameList {

namespace {

bool isSeparator(QChar c)
{
    return c == QLatin1Char(',') || c == QChar(0xFF0C) || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

} // namespace

QStringList parse(const QByteArray &bytes)
{
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(view);
    if (decoder.hasError())
        return {};
    QStringList names;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isSeparator(text.at(i)))
            continue;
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
    return text.toUtf8();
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
