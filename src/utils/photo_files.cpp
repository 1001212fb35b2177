/*
 * Expands a mix of file and folder paths into a flat list of photo files, directly or on a worker
 * thread. Input order is kept, and a path given twice appears twice.
 */
#include "utils/photo_files.h"

#include "utils/common_util.h"

#include <QDir>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

namespace PhotoFiles {

QStringList gather(const QStringList &paths)
{
    QStringList out;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (info.isDir()) {
            const QDir dir(path);
            // Lists one level only, so photos in subfolders are not gathered.
            const QStringList names =
                dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
            for (const QString &name : names) {
                if (CommonUtil::isValidJpgFile(name))
                    out << dir.filePath(name);
            }
        } else if (info.isFile() && CommonUtil::isValidJpgFile(info.fileName())) {
            out << path;
        }
    }
    return out;
}

QFuture<QStringList> gatherAsync(QStringList paths)
{
    // The task owns its list, so the caller's may change or go away meanwhile.
    return QtConcurrent::run([paths = std::move(paths)] { return gather(paths); });
}

} // namespace PhotoFiles
