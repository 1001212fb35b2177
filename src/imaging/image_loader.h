#pragma once

#include <QCache>
#include <QCoroTask>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QUrl>

#include <functional>
#include <memory>

// Pictures for the views: from the network (http/https, with a disk cache) or
// from local files, decoded on the imaging pool at the size they are shown,
// in a format the painter draws as it is, and kept in one memory cache whose
// budget follows the largest window: a few window-fulls of pictures, so a
// larger window keeps more and a small one holds little. Concurrent requests
// for the same picture and size share one download and one decode.
class ImageLoader final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ImageLoader)
public:
    // The most bytes of one picture: a larger download is cut off.
    static constexpr qint64 kMaxBytes = 64LL * 1024 * 1024;
    // The memory cache holds this many window-fulls of pictures (the photo
    // shown, its neighbours both ways, its detail, a screen of thumbnails).
    static constexpr int kWindowsKept = 8;
    // Never below this, however small the window; this while no window shows.
    static constexpr qint64 kMinBudget = 4LL * 1024 * 1024;
    static constexpr qint64 kBudgetWithoutWindow = 64LL * 1024 * 1024;

    static ImageLoader &instance();

    // The picture at `url` scaled to fit `targetPx` (device pixels; a zero
    // height keeps the aspect ratio from the width). A null image on failure.
    QCoro::Task<QImage> load(QUrl url, QSize targetPx);
    // The same for a file on disk (EXIF orientation applied); `path` as
    // NativeFile::pathText gives it, so a name that is not UTF-8 is found.
    QCoro::Task<QImage> loadFile(QString path, QSize targetPx);

    // Either of the two: a web address, or a file when `localFile`.
    QCoro::Task<QImage> loadSource(QString source, bool localFile, QSize targetPx);

    // What the memory cache holds for that request, if anything.
    [[nodiscard]] QImage cached(const QUrl &url, QSize targetPx) const;
    [[nodiscard]] QImage cachedFile(const QString &path, QSize targetPx) const;
    [[nodiscard]] QImage cachedSource(const QString &source, bool localFile, QSize targetPx) const;

    // The bound of the memory cache now: kWindowsKept times the largest
    // visible window's pixels, 4 bytes each (it is applied as pictures come in).
    [[nodiscard]] qint64 memoryBudget() const;
    [[nodiscard]] qint64 memoryUsed() const;
    void clearMemory();

    // Decodes `bytes` scaled to fit `targetPx`, ready to draw (runs on any
    // thread): only what PictureGuard admits, at most kMaxSourcePixels.
    static QImage decode(const QByteArray &bytes, QSize targetPx);
    // The same from a file, read (never mapped: the file may be cut short
    // meanwhile) when it is a regular file of at most kMaxSourceBytes.
    static QImage decodeFile(const QString &path, QSize targetPx);
    // For tests: called once a file is open and sized, before its bytes are
    // read (on the decoding thread). Empty: none.
    static void setReadProbe(std::function<void(const QString &path)> probe);

private:
    ImageLoader();
    static QString key(const QString &source, QSize targetPx);
    void remember(const QString &key, const QImage &image);

    QCache<QString, QImage> m_memory; // cost in KiB
    struct Pending;
    QHash<QString, std::shared_ptr<Pending>> m_pending;
};
