#include "filetools/split_transfer.h"

#include "filetools/file_names.h"

#include <QRegularExpression>

namespace SplitRename {

QString clean(const QString &text)
{
    // [0-9], not \d: a Unicode digit class would let other scripts' digits through.
    static const QRegularExpression drop(QStringLiteral("[^\\x{4e00}-\\x{9fa5}a-zA-Z0-9，,。]"));
    QString out = text;
    out.remove(drop);
    return out;
}

QString suffix(const SplitRecord &record)
{
    QString out;
    if (!record.tags.trimmed().isEmpty())
        out += QStringLiteral("_【") + clean(record.tags) + QStringLiteral("】");
    if (!record.remark.trimmed().isEmpty())
        out += QLatin1Char('_') + clean(record.remark);
    return out;
}

QString targetName(const QString &fileName, const QList<SplitRecord> &records)
{
    const QString base = FileNames::splitBaseName(fileName);
    for (const SplitRecord &record : records) {
        if (FileNames::splitBaseName(record.name) != base)
            continue;
        QString tail = suffix(record);
        if (tail.isEmpty())
            continue;
        // A name without "." is its own base and extension: it keeps no second copy of itself.
        const QString ext =
            fileName.contains(QLatin1Char('.')) ? QLatin1Char('.') + FileNames::extension(fileName) : QString();
        // Base and extension stay whole; the tags and remark give way (each character is BMP).
        while (!tail.isEmpty() && (base + tail + ext).toUtf8().size() > FileNames::kMaxNameBytes)
            tail.chop(1);
        const QString name = base + tail + ext;
        return FileNames::isSafeEntryName(name) ? name : fileName;
    }
    return fileName;
}

} // namespace SplitRename

SafeFileOps::Result transferFile(const SafeFileOps::OpenFolder &from, const QByteArray &fileName,
                                 const SafeFileOps::OpenFolder &to, const QByteArray &targetName, TransferMode mode,
                                 const SafeFileOps::TargetCheck &check)
{
    if (!FileNames::isSafeEntryName(fileName) || !FileNames::isSafeEntryName(targetName))
        return {SafeFileOps::Status::Failed, QStringLiteral("文件名无效")};
    return mode == TransferMode::Move ? SafeFileOps::moveFile(from, fileName, to, targetName, check)
                                      : SafeFileOps::copyFile(from, fileName, to, targetName);
}
