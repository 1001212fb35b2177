#include "platform/picture_disk_cache.h"

#include <QFile>

#include <filesystem>
#include <utility>

PictureDiskCache::PictureDiskCache(const QString &directory, qint64 maximumBytes, QObject *parent)
    : QNetworkDiskCache(parent)
{
    setCacheDirectory(directory);
    m_counting = std::async(std::launch::async, &PictureDiskCache::entryBytes, cacheDirectory());
    // A bound below Qt's default asks for the size at once (and waits for the count).
    setMaximumCacheSize(maximumBytes);
}

PictureDiskCache::~PictureDiskCache() = default; // a count still running is waited for

qint64 PictureDiskCache::entryBytes(const QString &directory)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::recursive_directory_iterator it(QFile::encodeName(directory).toStdString(),
                                        fs::directory_options::skip_permission_denied, error);
    if (error)
        return -1;
    qint64 bytes = 0;
    // Entries end in ".d", those being written too, as the cache counts them.
    for (const fs::recursive_directory_iterator end; it != end; it.increment(error)) {
        if (error)
            return -1;
        const fs::path &path = it->path();
        if (!path.native().ends_with(".d") || !it->is_regular_file(error))
            continue;
        const std::uintmax_t size = it->file_size(error);
        if (!error)
            bytes += qint64(size);
    }
    return bytes;
}

qint64 PictureDiskCache::expire()
{
    // Qt asks once for the size it does not know yet: the count stands for
    // its walk, unless the folder is already over the bound and needs clearing.
    if (m_counting.valid()) {
        const qint64 counted = std::exchange(m_counting, {}).get();
        if (counted >= 0 && counted < maximumCacheSize())
            return counted;
    }
    return QNetworkDiskCache::expire();
}
