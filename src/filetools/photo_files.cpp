#include "filetools/photo_files.h"

#include "filetools/file_work_pool.h"
#include "filetools/folder_listing.h"

#include <QtConcurrent/QtConcurrentRun>

namespace PhotoFiles {

QStringList gather(const QStringList &paths)
{
    // The tools' listing: entries by their bytes and kinds, never a system entry.
    return gatherPhotoTexts(paths);
}

QFuture<QStringList> gatherAsync(QStringList paths)
{
    return QtConcurrent::run(&fileWorkPool(), &gather, std::move(paths));
}

} // namespace PhotoFiles
