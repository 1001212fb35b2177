/*
 * Answers a view's request from the shared cache, or starts one RemotePicture per source and size
 * and returns null; the view asks again on arrived() and then finds the picture cached.
 */
#include "imaging/picture_set.h"

#include "imaging/image_loader.h"
#include "imaging/remote_picture.h"

PictureSet::PictureSet(QObject *parent)
    : QObject(parent)
{}

QImage PictureSet::cached(const QString &source, bool localFile, QSize targetPx)
{
    return ImageLoader::instance().cachedSource(source, localFile, targetPx);
}

QImage PictureSet::image(const QString &source, bool localFile, QSize targetPx)
{
    if (source.isEmpty())
        return {};
    if (QImage hit = cached(source, localFile, targetPx); !hit.isNull())
        return hit;
    const QString key = (localFile ? QStringLiteral("file:") : QString()) + source + QLatin1Char('#') +
                        QString::number(targetPx.width()) + QLatin1Char('x') + QString::number(targetPx.height());
    if (m_pending.contains(key) || m_failed.contains(key))
        return {};
    auto *picture = new RemotePicture(this);
    m_pending.insert(key, picture);
    // The handle has done its work once the picture is in the cache.
    connect(picture, &RemotePicture::ready, this, [this, key, source] {
        // Deleted later, not at once, because the handle is still emitting this signal.
        m_pending.take(key)->deleteLater();
        Q_EMIT arrived(source);
    });
    connect(picture, &RemotePicture::failed, this, [this, key] {
        m_pending.take(key)->deleteLater();
        // No arrived() follows a failure. The key includes the size, so the same source at another
        // size is still tried.
        m_failed.insert(key);
    });
    picture->setSource(source, localFile, targetPx);
    return {};
}
