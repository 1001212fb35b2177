#include "imaging/image_loader.h"

#include "imaging/compress_image.h"
#include "imaging/decode_budget.h"
#include "imaging/image_geometry.h"
#include "imaging/jpeg_codec.h"
#include "imaging/jpeg_segments.h"
#include "imaging/picture_guard.h"
#include "imaging/png_rows.h"
#include "imaging/work_pools.h"
#include "platform/app_paths.h"
#include "platform/hand_over.h"
#include "platform/native_file.h"
#include "platform/network_rules.h"
#include "platform/once.h"
#include "platform/picture_disk_cache.h"

#include <QAbstractNetworkCache>
#include <QBuffer>
#include <QCoreApplication>
#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPromise>
#include <QStandardPaths>
#include <QThread>
#include <QWindow>

#include <functional>
#include <mutex>

namespace {
constexpr qint64 kDiskCacheBytes = 512LL * 1024 * 1024;
constexpr int kTransferTimeoutMs = 30000;

// For tests: called once a file is open and sized, before its bytes are read.
std::mutex g_readProbeLock;
std::function<void(const QString &)> g_readProbe;

void probeRead(const QString &path)
{
    std::function<void(const QString &)> probe;
    {
        const std::lock_guard lock(g_readProbeLock);
        probe = g_readProbe;
    }
    if (probe)
        probe(path);
}

QSize fitSize(QSize original, QSize target)
{
    if (!original.isValid() || target.width() <= 0)
        return original;
    if (target.height() <= 0) {
        if (original.width() <= target.width())
            return original;
        const int h = std::max(1, int(qint64(original.height()) * target.width() / original.width()));
        return {target.width(), h};
    }
    if (original.width() <= target.width() && original.height() <= target.height())
        return original;
    return original.scaled(target, Qt::KeepAspectRatio);
}

// Decodes go to the imaging pool, never Qt's global one: the painter splits
// its fills and smooth scaling across the global pool and waits for them on
// the UI thread, so a queue of decodes there would freeze every repaint. They
// go ahead of batch work queued there: someone is looking at these.
constexpr int kDecodePriority = 1;

// The pixels of a window and what the memory cache may hold for it.
qint64 budgetFor(QSize windowPx)
{
    const qint64 bytes = qint64(windowPx.width()) * windowPx.height() * 4 * ImageLoader::kWindowsKept;
    return std::max(ImageLoader::kMinBudget, bytes);
}

// The largest visible window in device pixels; empty when none shows.
QSize largestWindow()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return {};
    QSize largest;
    for (const QWindow *w : QGuiApplication::topLevelWindows()) {
        if (!w->isVisible())
            continue;
        const QSize px = w->size() * w->devicePixelRatio();
        if (qint64(px.width()) * px.height() > qint64(largest.width()) * largest.height())
            largest = px;
    }
    return largest;
}

// A JPEG (RGB, grey or CMYK) decoded by libjpeg-turbo at the DCT scale
// just above the size wanted and shrunk on this thread: Qt's reader ends a
// scaled read with its smooth scaling, which splits across the global
// thread pool that the UI thread paints with, and asks libjpeg to keep
// every comment and EXIF segment in a list it walks for each one.
QImage readJpegScaled(QByteArrayView bytes, QSize stored, QSize target)
{
    const int orientation = JpegSegments::orientation(bytes);
    const QSize upright = ImageGeometry::orientedSize(stored, orientation);
    return JpegCodec::decodeUpright(bytes, stored, orientation, fitSize(upright, target));
}

// A PNG read by libpng, shrunk while its rows are read: it never exists
// whole, however many megapixels it holds.
QImage readPngScaled(QByteArrayView bytes, QSize stored, QSize target)
{
    const QSize fitted = fitSize(stored, target);
    QImage image = decodePng(bytes, fitted);
    return image.isNull() ? image : ImageGeometry::resized(image, fitted);
}

// Any other picture read whole, then shrunk here too.
QImage readScaled(QImageReader &reader, QSize target)
{
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return image;
    // Grey or paletted pictures are thinned out in their own format first:
    // converted whole, a grey picture of 80 megapixels would take 320 MB more.
    const QSize fitted = fitSize(image.size(), target);
    if (image.depth() < 32 && qint64(fitted.width()) * 4 < image.width() &&
        qint64(fitted.height()) * 4 < image.height())
        image = image.scaled(fitted * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // Drawn as it is: any other format (grey JPEGs, paletted or RGB PNGs)
    // would be converted at every paint.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return ImageGeometry::resized(image, fitSize(image.size(), target));
}

// Pictures are downloaded on a thread of their own, with the disk cache
// there too: reading a reply and writing it to the cache cost the UI loop
// whole frames while a screen of thumbnails came in. The bytes go to the
// imaging pool to be decoded, and only the picture reaches the UI thread.
class Downloads final : public QObject
{
public:
    static Downloads &instance()
    {
        static Downloads *downloads = [] {
            // The pool its replies are decoded on exists first, so it goes
            // after this thread at exit (the application's clean-up runs
            // last-registered first): a reply finishing as the program
            // closes still finds it.
            static_cast<void>(WorkPools::workers(WorkPools::Pool::Pictures));
            auto *made = new Downloads;
            auto *thread = new QThread;
            thread->setObjectName(QStringLiteral("picture downloads"));
            made->moveToThread(thread);
            // Below the UI thread, like the decoders it feeds.
            QObject::connect(thread, &QThread::started, made, &WorkPools::giveWayToTheUi, Qt::DirectConnection);
            thread->start();
            // Stopped with the application, before Qt's own objects go.
            qAddPostRoutine([] { Downloads::instance().stop(); });
            return made;
        }();
        return *downloads;
    }

    // The picture at `url` decoded to fit `targetPx`; null on any failure.
    QFuture<QImage> fetch(const QUrl &url, QSize targetPx)
    {
        auto promise = std::make_shared<QPromise<QImage>>();
        promise->start();
        QFuture<QImage> future = promise->future();
        if (!QMetaObject::invokeMethod(this, [this, url, targetPx, promise] { get(url, targetPx, promise); })) {
            promise->addResult(QImage());
            promise->finish();
        }
        return future;
    }

private:
    using Promise = std::shared_ptr<QPromise<QImage>>;

    QNetworkAccessManager *network()
    {
        if (!m_network) {
            m_network = new QNetworkAccessManager(this);
            // Pictures carry no cookies either way, like the service's requests:
            // a picture host could otherwise follow the photographer from
            // picture to picture.
            m_network->setCookieJar(new NetworkRules::NoCookies(m_network));
            const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
            m_network->setCache(new PictureDiskCache(
                QDir(dir.isEmpty() ? AppPaths::configDir() : dir).filePath(QStringLiteral("images")), kDiskCacheBytes,
                m_network));
            m_network->setTransferTimeout(kTransferTimeoutMs);
        }
        return m_network;
    }

    void get(const QUrl &url, QSize targetPx, const Promise &promise)
    {
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        QNetworkReply *reply = network()->get(request);
        connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
            if (received > ImageLoader::kMaxBytes)
                reply->abort();
        });
        connect(reply, &QNetworkReply::finished, this, [this, reply, url, targetPx, promise] {
            reply->deleteLater();
            if (reply->error() != QNetworkReply::NoError) {
                forget(url, reply->url(), promise);
                return;
            }
            handOver(
                WorkPools::run(WorkPools::Pool::Pictures, kDecodePriority,
                               [bytes = reply->readAll(), targetPx] { return ImageLoader::decode(bytes, targetPx); }),
                this, [this, url, finalUrl = reply->url(), promise](const QImage &image) {
                    if (image.isNull()) {
                        forget(url, finalUrl, promise);
                        return;
                    }
                    promise->addResult(image);
                    promise->finish();
                });
        });
    }

    // The disk cache keeps pictures only: an error page or a broken file
    // would otherwise stand in for the picture until it expired. The
    // answer goes out once it is gone, so that asking again fetches anew.
    void forget(const QUrl &url, const QUrl &finalUrl, const Promise &promise)
    {
        if (QAbstractNetworkCache *disk = network()->cache()) {
            disk->remove(url);
            disk->remove(finalUrl);
        }
        promise->addResult(QImage());
        promise->finish();
    }

    void stop()
    {
        QThread *thread = this->thread();
        QMetaObject::invokeMethod(
            this,
            [this] {
                delete m_network;
                m_network = nullptr;
            },
            Qt::BlockingQueuedConnection);
        thread->quit();
        thread->wait();
    }

    QNetworkAccessManager *m_network = nullptr;
};
} // namespace

struct ImageLoader::Pending
{
    Once<QImage> done;
};

ImageLoader &ImageLoader::instance()
{
    static ImageLoader *loader = new ImageLoader; // lives with the process
    return *loader;
}

ImageLoader::ImageLoader()
{
    m_memory.setMaxCost(int(kBudgetWithoutWindow / 1024));
}

QString ImageLoader::key(const QString &source, QSize targetPx)
{
    return source + QLatin1Char('#') + QString::number(targetPx.width()) + QLatin1Char('x') +
           QString::number(targetPx.height());
}

void ImageLoader::remember(const QString &k, const QImage &image)
{
    if (image.isNull())
        return;
    // The bound follows the window as it is now, before the picture comes in.
    m_memory.setMaxCost(int(memoryBudget() / 1024));
    m_memory.insert(k, new QImage(image), int(std::max<qint64>(1, image.sizeInBytes() / 1024)));
}

QImage ImageLoader::cached(const QUrl &url, QSize targetPx) const
{
    const QImage *hit = m_memory.object(key(url.toString(), targetPx));
    return hit ? *hit : QImage();
}

QImage ImageLoader::cachedFile(const QString &path, QSize targetPx) const
{
    const QImage *hit = m_memory.object(key(QStringLiteral("file:") + path, targetPx));
    return hit ? *hit : QImage();
}

QImage ImageLoader::cachedSource(const QString &source, bool localFile, QSize targetPx) const
{
    return localFile ? cachedFile(source, targetPx) : cached(QUrl(source), targetPx);
}

qint64 ImageLoader::memoryBudget() const
{
    const QSize window = largestWindow();
    return window.isEmpty() ? qint64(m_memory.maxCost()) * 1024 : budgetFor(window);
}

qint64 ImageLoader::memoryUsed() const
{
    return qint64(m_memory.totalCost()) * 1024;
}

void ImageLoader::clearMemory()
{
    m_memory.clear();
}

QImage ImageLoader::decode(const QByteArray &bytes, QSize targetPx)
{
    // The same bounds as the compressors', before any decoder sees the bytes.
    const PictureGuard::Verdict seen = PictureGuard::inspect(bytes, kMaxSourcePixels);
    if (!seen.ok())
        return {};
    // Its share of the memory all decodes have, before any decoder starts:
    // a JPEG decoded at the scale above the box (whole, when it cannot be
    // shrunk row by row), anything else whole; and the box's picture twice.
    const qint64 stored = qint64(seen.size.width()) * seen.size.height();
    const QSize box = fitSize(seen.size, targetPx.width() > 0 ? targetPx : seen.size);
    const int denominator = seen.format == PictureGuard::Format::Jpeg  ? JpegCodec::scaleDenominator(seen.size, box)
                            : seen.format == PictureGuard::Format::Png ? 0
                                                                       : 1;
    const qint64 whole = denominator > 0 ? stored / (denominator * denominator) * 4 : 0;
    const DecodeBudget::Reservation held =
        DecodeBudget::reserve(DecodeBudget::need(seen, bytes.size(), whole + 8 * qint64(box.width()) * box.height()));
    if (!held.granted())
        return {};
    if (seen.format == PictureGuard::Format::Png)
        return readPngScaled(bytes, seen.size, targetPx);
    if (seen.format == PictureGuard::Format::Jpeg)
        return readJpegScaled(bytes, seen.size, targetPx);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, seen.qtFormat());
    return readScaled(reader, targetPx);
}

QImage ImageLoader::decodeFile(const QString &path, QSize targetPx)
{
    if (path.startsWith(QLatin1Char(':'))) { // a picture built into the program
        QFile resource(path);
        if (!resource.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = resource.readAll();
        // Ours, but read in a format named as every picture is: what the
        // guard sees, else (an icon in SVG, say) the one its name gives.
        const PictureGuard::Verdict seen = PictureGuard::inspect(bytes);
        if (seen.ok())
            return decode(bytes, targetPx);
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, QFileInfo(path).suffix().toLatin1());
        return readScaled(reader, targetPx);
    }
    // By the name's own bytes, and never a FIFO or device named like a
    // photo: its open() would hold this worker for ever.
    QFile file;
    if (!NativeFile::openInto(file, NativeFile::pathBytes(path)))
        return {};
    const qint64 size = file.size();
    if (size <= 0 || size > kMaxSourceBytes)
        return {};
    probeRead(path);
    // Read, never mapped: another program may cut the file short meanwhile
    // (a card reader, a sync client, an export rewriting the folder), and
    // reading a mapping past the file's new end kills the program. A file
    // that comes out shorter than it was is not decoded.
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    qint64 done = 0;
    while (done < size) {
        const qint64 got = file.read(bytes.data() + done, size - done);
        if (got <= 0)
            return {};
        done += got;
    }
    return decode(bytes, targetPx);
}

void ImageLoader::setReadProbe(std::function<void(const QString &)> probe)
{
    const std::lock_guard lock(g_readProbeLock);
    g_readProbe = std::move(probe);
}

QCoro::Task<QImage> ImageLoader::load(QUrl url, QSize targetPx)
{
    // Only web addresses: a picture address from the service never reaches a local file.
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        co_return QImage();
    const QString k = key(url.toString(), targetPx);
    if (const QImage *hit = m_memory.object(k))
        co_return *hit;
    if (auto pending = m_pending.value(k))
        co_return co_await pending->done;

    auto pending = std::make_shared<Pending>();
    m_pending.insert(k, pending);

    // A named future: GCC 12 destroys a temporary of a co_await expression twice.
    QFuture<QImage> fetching = Downloads::instance().fetch(url, targetPx);
    const QImage image = co_await fetching;
    remember(k, image);
    m_pending.remove(k);
    pending->done.fire(image);
    co_return image;
}

QCoro::Task<QImage> ImageLoader::loadFile(QString path, QSize targetPx)
{
    const QString k = key(QStringLiteral("file:") + path, targetPx);
    if (const QImage *hit = m_memory.object(k))
        co_return *hit;
    if (auto pending = m_pending.value(k))
        co_return co_await pending->done;
    auto pending = std::make_shared<Pending>();
    m_pending.insert(k, pending);
    QFuture<QImage> decoding = WorkPools::run(WorkPools::Pool::Pictures, kDecodePriority,
                                              [path, targetPx] { return decodeFile(path, targetPx); });
    const QImage image = co_await decoding;
    remember(k, image);
    m_pending.remove(k);
    pending->done.fire(image);
    co_return image;
}

QCoro::Task<QImage> ImageLoader::loadSource(QString source, bool localFile, QSize targetPx)
{
    // Not a conditional expression over two co_awaits: GCC 12 destroys its
    // result twice, which frees the picture the cache still holds.
    if (localFile)
        co_return co_await loadFile(source, targetPx);
    co_return co_await load(QUrl(source), targetPx);
}
