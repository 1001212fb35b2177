/*
 * Crops a picture to cover a box and shows it in a widget with rounded corners. PictureBox leaves
 * loading to its RemotePicture child: setUrl() and setFile() pass the request on, and the ready
 * signal brings the repaint that replaces the placeholder. paintEvent() sets the rounded clip
 * once, for placeholder and picture alike.
 */
#include "page/widget/custom/picture_slot.h"

#include "imaging/remote_picture.h"
#include "widget/theme.h"

#include <QPainter>
#include <QPainterPath>

void drawPictureCover(QPainter &painter, const QImage &image, const QRectF &box, qreal radius)
{
    if (image.isNull() || box.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(box, radius, radius);
        // Intersecting keeps a clip the caller has already set; save() and restore() bracket the
        // change.
        painter.setClipPath(clip, Qt::IntersectClip);
    }
    const QSizeF img = image.size();
    // The larger ratio makes the picture cover the box in both directions. For a 400x200 image in
    // a 100x100 box it is 0.5, so a 200x200 part is shown, starting at x 100, y 0.
    const qreal scale = std::max(box.width() / img.width(), box.height() / img.height());
    const QSizeF shown(box.width() / scale, box.height() / scale);
    const QRectF source(QPointF((img.width() - shown.width()) / 2, (img.height() - shown.height()) / 2), shown);
    painter.drawImage(box, image, source);
    painter.restore();
}

PictureBox::PictureBox(QWidget *parent)
    : QWidget(parent)
    , m_picture(new RemotePicture(this))
    , m_placeholder(Theme::surfaceRaised)
{
    connect(m_picture, &RemotePicture::ready, this, qOverload<>(&QWidget::update));
}

void PictureBox::setUrl(const QString &url, int widthPx)
{
    // A height of 0 asks for the width alone, keeping the aspect ratio.
    m_picture->setUrl(url, QSize(widthPx, 0));
    update();
}

void PictureBox::setFile(const QString &path, int widthPx)
{
    m_picture->setFile(path, QSize(widthPx, 0));
    update();
}

void PictureBox::clear()
{
    m_picture->clear();
    update();
}

bool PictureBox::hasImage() const
{
    return m_picture->hasImage();
}

QString PictureBox::source() const
{
    // A file on disk reads "file:<path>", so it is never mistaken for an address.
    return (m_picture->isLocalFile() ? QStringLiteral("file:") : QString()) + m_picture->source();
}

void PictureBox::setRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void PictureBox::setPlaceholder(const QColor &color)
{
    m_placeholder = color;
    update();
}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    // A negative radius becomes half the shorter side: 30 for an 80x60 box, a full circle for a
    // square one.
    const qreal radius = m_radius < 0 ? std::min(box.width(), box.height()) / 2 : m_radius;
    QPainterPath clip;
    clip.addRoundedRect(box, radius, radius);
    p.setClipPath(clip);
    if (!m_picture->hasImage()) {
        p.fillRect(rect(), m_placeholder);
        return;
    }
    // No radius is passed, as the clip set above already rounds the corners.
    drawPictureCover(p, m_picture->image(), box);
}
