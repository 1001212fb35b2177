#include "page/widget/pick/pick_image.h"

#include "page/widget/pick/pick_paint.h"
#include "platform/image_loader.h"

#include <QPainter>
#include <QPainterPath>
#include <QUrl>

QCoro::Task<QImage> loadPickPicture(QString source, bool local, QSize target)
{
    co_return co_await ImageLoader::instance().loadSource(source, local, target);
}

PickImage::PickImage(QWidget *parent)
    : QWidget(parent)
{}

void PickImage::setSource(const QString &source, bool local, int requestWidth)
{
    if (source == m_source && !m_image.isNull())
        return;
    m_source = source;
    m_image = QImage();
    update();
    fetch(this, source, local, requestWidth, ++m_generation);
}

QCoro::Task<> PickImage::fetch(QPointer<PickImage> self, QString source, bool local, int width, quint64 generation)
{
    const QSize target(width, 0);
    const QImage image = co_await loadPickPicture(source, local, target);
    if (!self || generation != self->m_generation)
        co_return;
    self->m_image = image;
    self->update();
    Q_EMIT self->loaded(!image.isNull());
}

void PickImage::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF r = PickPaint::containRect(m_image.size(), QRectF(rect()));
    if (m_radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(r, m_radius, m_radius);
        p.setClipPath(clip, Qt::IntersectClip);
    }
    p.drawImage(r, m_image);
}
