#include "imaging/remote_picture.h"

#include "imaging/data_url.h"
#include "imaging/image_loader.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QUrl>

namespace {
// A named future, awaited: GCC 12 destroys a temporary of a co_await expression twice.
QCoro::Task<QImage> landed(QFuture<QImage> decoding)
{
    co_return co_await decoding;
}

bool isWebAddress(const QString &source)
{
    const QUrl url(source);
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           !url.host().isEmpty();
}
} // namespace

RemotePicture::RemotePicture(QObject *parent)
    : QObject(parent)
{}

void RemotePicture::setUrl(const QString &url, QSize targetPx)
{
    setSource(url, false, targetPx);
}

void RemotePicture::setFile(const QString &path, QSize targetPx)
{
    setSource(path, true, targetPx);
}

void RemotePicture::setSource(const QString &source, bool localFile, QSize targetPx)
{
    if (source.isEmpty() || targetPx.width() <= 0) {
        clear();
        return;
    }
    const bool sameSource = m_state != State::Empty && !m_dataAddress && source == m_source && localFile == m_localFile;
    if (sameSource && targetPx == m_target && m_state != State::Failed)
        return;
    // Another size of the same picture: the one shown stays until it lands.
    const QImage shown = sameSource ? m_image : QImage();
    clear();
    m_source = source;
    m_localFile = localFile;
    m_target = targetPx;
    if (!localFile && !isWebAddress(source)) {
        settle(m_generation, QImage()); // an address from the service never reaches a local file
        return;
    }
    ImageLoader &loader = ImageLoader::instance();
    if (const QImage hit = loader.cachedSource(source, localFile, targetPx); !hit.isNull()) {
        settle(m_generation, hit);
        return;
    }
    m_image = shown;
    m_state = State::Loading;
    const quint64 generation = m_generation;
    // The context drops the result once this handle is gone; the generation
    // drops it once another request has taken its place.
    QCoro::connect(loader.loadSource(source, localFile, targetPx), this,
                   [this, generation](const QImage &image) { settle(generation, image); });
}

void RemotePicture::setDataAddress(const QString &address)
{
    if (address.isEmpty()) {
        clear();
        return;
    }
    if (m_dataAddress && m_state != State::Empty && address == m_source)
        return;
    clear();
    m_source = address;
    m_dataAddress = true;
    m_state = State::Loading;
    const quint64 generation = m_generation;
    // Told on a later turn of the loop even when the decode was done before it was awaited (the
    // coroutine then runs on at once): whoever set the address follows ready() once this returns.
    QCoro::connect(landed(DataUrl::decodeImageLater(address)), this, [this, generation](const QImage &image) {
        QMetaObject::invokeMethod(
            this, [this, generation, image] { settle(generation, image); }, Qt::QueuedConnection);
    });
}

void RemotePicture::setImage(const QImage &image)
{
    clear();
    if (image.isNull())
        return;
    m_source = QStringLiteral("image:") + QString::number(image.cacheKey());
    m_target = image.size();
    settle(m_generation, image);
}

void RemotePicture::clear()
{
    ++m_generation;
    m_source.clear();
    m_localFile = false;
    m_dataAddress = false;
    m_target = QSize();
    m_image = QImage();
    m_state = State::Empty;
}

void RemotePicture::settle(quint64 generation, const QImage &image)
{
    if (generation != m_generation)
        return;
    m_image = image;
    m_state = image.isNull() ? State::Failed : State::Ready;
    if (image.isNull())
        Q_EMIT failed();
    else
        Q_EMIT ready();
}
