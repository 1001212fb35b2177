#include "filetools/photo_files.h"

#include "filetools/folder_listing.h"
#include "imaging/work_pools.h"

namespace PhotoFiles {

QStringList gather(const QStringList &paths)
{
    // The tools' listing: entries by their bytes and kinds, never a system entry.
    return gatherPhotoTexts(paths);
}

QFuture<QStringList> gatherAsync(QStringList paths)
{
    return onFilePool(&gather, std::move(paths));
}

} // namespace PhotoFiles
