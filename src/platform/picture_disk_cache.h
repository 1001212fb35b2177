#pragma once

#include <QNetworkDiskCache>

#include <future>

// The downloaded pictures' disk cache. Qt's cache learns its own size on the
// first picture it stores by reading every file of its folder, on the thread
// that stores it: with a season's thumbnails there (tens of thousands of
// files) every picture of the session's first screen waited for that. Here
// the folder is counted on a thread of its own from the moment the cache is
// made, and the first store takes that count; Qt's own walk is left only for
// clearing out old files once the cache is over its bound.
class PictureDiskCache final : public QNetworkDiskCache
{
public:
    PictureDiskCache(const QString &directory, qint64 maximumBytes, QObject *parent = nullptr);
    ~PictureDiskCache() override;

    // The bytes of the cache's entries under `directory`, every level down;
    // -1 when it cannot be read.
    static qint64 entryBytes(const QString &directory);

protected:
    qint64 expire() override;

private:
    std::future<qint64> m_counting; // valid until the first size is asked for
};
