/*
 * Loads pictures through the image loader and paints them centred and whole, drawing nothing while
 * there is no image.
 */
#include "page/widget/pick/pick_image.h"

#include "imaging/image_loader.h"
#include "imaging/remote_picture.h"
#include "page/widget/pick/pick_paint.h"

#include <QPainter>
#include <QPainterPath>
#include <QUrl>

// The source is taken by value, since the coroutine's frame must keep it alive while the load is
// awaited.
QCoro::Task<QImage> loadPickPicture(QString source, bool local, QSize target)
{
    co_return co_await ImageLoader::instance().loadSource(source, local, target);
}

PickImage::PickImage(QWidget *parent)
    : RemotePictureView(parent)
{}

void PickImage::setSource(const QString &source, bool local, int requestWidth)
{
    if (source == picture()->source() && picture()->hasImage())
        return; // shown already, at whatever width it was asked
    picture()->setSource(source, local, QSize(requestWidth, 0));
    update();
}

void PickImage::paintEvent(QPaintEvent *)
{
    const QImage &image = this->image();
    if (image.isNull())
        return;
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF r = PickPaint::containRect(image.size(), QRectF(rect()));
    if (m_radius > 0) {
        // The clip follows the picture's own rectangle, not the widget's, so the corners are round
        // even where the picture leaves bars beside it.
        QPainterPath clip;
        clip.addRoundedRect(r, m_radius, m_radius);
        p.setClipPath(clip, Qt::IntersectClip);
    }
    p.drawImage(r, image);
}
