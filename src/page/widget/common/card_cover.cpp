/*
 * Loads a card's cover in two steps: a synchronous look in the loader's cache, then a coroutine
 * whose image is kept only if its generation number is still current.
 */
#include "page/widget/common/card_cover.h"

#include "platform/image_loader.h"

#include <QUrl>
#include <QWidget>

void CardCover::load(QWidget *owner, const QString &url, int width)
{
    // A repeated address returns early only once its image is held; while the image is null, as
    // after a hidden load, it is asked for again.
    if (url == m_requested && (!m_image.isNull() || url.isEmpty()))
        return;
    m_requested = url;
    m_image = QImage();
    ++m_generation;
    if (url.isEmpty() || !owner->isVisible())
        return;
    m_image = ImageLoader::instance().cached(QUrl(url), QSize(width, 0));
    if (m_image.isNull())
        fetch(owner, this, url, width, m_generation);
}

QCoro::Task<> CardCover::fetch(QPointer<QWidget> owner, CardCover *self, QString url, int width, quint64 generation)
{
    const QImage image = co_await ImageLoader::instance().load(QUrl(url), QSize(width, 0));
    // The cover lives as long as its card.
    if (!owner || self->m_generation != generation)
        co_return; // gone, or showing another item now
    self->m_image = image;
    owner->update();
}
