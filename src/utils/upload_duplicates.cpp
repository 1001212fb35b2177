/*
 * Separates files whose names are already loaded from those still to upload, and words the notice
 * about them.
 */
#include "utils/upload_duplicates.h"

#include <QFileInfo>

namespace UploadDuplicates {

Split filter(const QStringList &files, const QSet<QString> &loadedNames)
{
    Split out;
    for (const QString &file : files) {
        // Only the name counts; the folder is ignored.
        if (loadedNames.contains(QFileInfo(file).fileName()))
            ++out.duplicates;
        else
            out.remaining << file;
    }
    return out;
}

QString notice(int duplicates)
{
    return QStringLiteral("已为你过滤掉") + QString::number(duplicates) + QStringLiteral("张重复照片");
}

} // namespace UploadDuplicates
