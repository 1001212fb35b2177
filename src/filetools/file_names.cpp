/*
 * Works on names and extensions as plain text and bytes. The type tests take the text after the
 * last dot and look up its lower-case form in one of two fixed sets, built on first use. Two base
 * names exist side by side: splitBaseName() removes the extension wherever it follows a dot, while
 * stemOf() cuts once, at the last dot. The text overload of isSafeEntryName() converts to UTF-8
 * first, so that the length limit counts bytes and not characters.
 */
#include "filetools/file_names.h"

#include "platform/native_file.h"

#include <QSet>
#include <QStringDecoder>

namespace FileNames {

namespace {

// Stored in lower case; the tests below fold the extension first.
const QSet<QString> &jpgExtensions()
{
    static const QSet<QString> set{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png")};
    return set;
}

const QSet<QString> &rawExtensions()
{
    static const QSet<QString> set = [] {
        QSet<QString> s;
        for (const char *e : {"3fr", "ari", "arw", "srf", "sr2", "bay", "crw", "cr2", "cr3", "cap", "iiq", "eip",
                              "dcs", "dcr", "drf", "k25", "kdc", "dng", "erf", "fff", "mef", "mos", "mrw", "nef",
                              "orf", "pef", "ptx", "pxn", "r3d", "raf", "raw", "rwz", "srw", "x3f", "rw2"})
            s.insert(QString::fromLatin1(e));
        return s;
    }();
    return set;
}

// The lists hold every extension wholly in one case, so a name passes when
// its lower- or upper-case form is listed: the same as folding it.
bool inSet(const QSet<QString> &set, QStringView extension)
{
    return set.contains(extension.toString().toLower());
}

} // namespace

QString fileName(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString extension(const QString &name)
{
    return name.mid(name.lastIndexOf(QLatin1Char('.')) + 1);
}

QString splitBaseName(const QString &name)
{
    if (!name.contains(QLatin1Char('.')))
        return name;
    QString base = name;
    // The match is exact in case and not tied to the end: "a.jpg.b.jpg" gives "a.b", while
    // "x.JPG.jpg" gives "x.JPG".
    base.remove(QLatin1Char('.') + extension(name), Qt::CaseSensitive);
    return base;
}

QString stemOf(const QString &name)
{
    // A leading dot counts like any other, so ".jpg" has an empty stem.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString typeLabel(TargetType type)
{
    return type == TargetType::Jpg ? QStringLiteral("JPG") : QStringLiteral("RAW");
}

bool isJpgExtension(QStringView ext)
{
    return inSet(jpgExtensions(), ext);
}

bool isRawExtension(QStringView ext)
{
    return inSet(rawExtensions(), ext);
}

bool hasTargetType(const QString &name, TargetType type)
{
    // A name without a dot is tested whole, so a file called just "raw" counts as RAW.
    const QString ext = extension(name);
    return type == TargetType::Jpg ? isJpgExtension(ext) : isRawExtension(ext);
}

bool isSafeEntryName(const QString &name)
{
    return isSafeEntryName(name.toUtf8());
}

bool isSafeEntryName(const QByteArray &name)
{
    if (name.isEmpty() || name == "." || name == "..")
        return false;
    return !name.contains('/') && !name.contains('\0') && name.size() <= kMaxNameBytes;
}

bool isUtf8Name(const QByteArray &name)
{
    // The flag keeps a leading byte order mark as a character; if it were dropped, the comparison
    // below would fail for a name that is valid UTF-8.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder.decode(name);
    return !decoder.hasError() && text.toUtf8() == name;
}

QString readableName(const QByteArray &name)
{
    return NativeFile::readable(name);
}

} // namespace FileNames
