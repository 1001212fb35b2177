#include "page/widget/pick/pick_image.h"

#include "page/widget/pick/pick_paint.h"
#include "platform/image_loader.h"
#include "platform/remote_picture.h"

#include <QPainter>
#include <QPainterPath>
#include <QUrl>

QCoro::Task<QImage> loadPickPicture(QString source, bool local, QSize target)
{
    co_return co_await ImageLoader::instance().loadSource(source, local, target);
}

PickImage::PickImage(QWidget *parent)
    : QWidget(parent)
    , m_picture(new RemotePicture(this))
{
    connect(m_picture, &RemotePicture::ready, this, [this] {
        update();
        Q_EMIT loaded(true);
    });
    connect(m_picture, &RemotePicture::failed, this, [this] {
        update();
        Q_EMIT loaded(false);
    });
}

void PickImage::setSource(const QString &source, bool local, int requestWidth)
{
    if (source == m_picture->source() && m_picture->hasImage())
        return; // shown already, at whatever width it was asked
    m_picture->setSource(source, local, QSize(requestWidth, 0));
    update();
}

bool PickImage::hasImage() const
{
    return m_picture->hasImage();
}

const QImage &PickImage::image() const
{
    return m_picture->image();
}

void PickImage::paintEvent(QPaintEvent *)
{
    const QImage &image = m_picture->image();
    if (image.isNull())
        return;
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF r = PickPaint::containRect(image.size(), QRectF(rect()));
    if (m_radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(r, m_radius, m_radius);
        p.setClipPath(clip, Qt::IntersectClip);
    }
    p.drawImage(r, image);
}
