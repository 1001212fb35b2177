/*
 * Draws one image fitted into the widget and keeps a transform over it, `m_scale` and `m_offset`.
 * The wheel and a left drag change the transform directly, after stopping a running animation; a
 * double click goes through toggleZoomAt() to animateTo(), which stores a start and a target and
 * lets the animation step between them. Painting applies the transform to fittedRect().
 */
#include "page/widget/tools/tool_zoom_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QWheelEvent>

ToolZoomView::ToolZoomView(QWidget *parent)
    : QWidget(parent)
    , m_animation(new QVariantAnimation(this))
{
    m_animation->setDuration(kAnimationMs);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    // The animation runs from 0 to 1 and drives both values: going from scale 1 to 3, t = 0.5
    // gives 2.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        const qreal t = v.toReal();
        m_scale = m_fromScale + (m_toScale - m_fromScale) * t;
        m_offset = m_fromOffset + (m_toOffset - m_fromOffset) * t;
        update();
    });
}

void ToolZoomView::setImage(const QImage &image)
{
    m_image = image;
    update();
}

bool ToolZoomView::isZoomed() const
{
    return !qFuzzyCompare(m_scale, 1.0) || !m_offset.isNull();
}

void ToolZoomView::resetZoom()
{
    m_animation->stop();
    m_scale = 1.0;
    m_offset = {};
    update();
}

void ToolZoomView::toggleZoomAt(QPointF point)
{
    if (isZoomed())
        animateTo(1.0, {});
    else // translate by minus twice the point, then scale by 3: the point stays put
        animateTo(kDoubleClickScale, -2.0 * point);
}

void ToolZoomView::finishAnimation()
{
    // Jumping to the end sends out the last value, t = 1, which sets the target; stop() alone
    // would leave the transform part way.
    if (m_animation->state() == QAbstractAnimation::Running)
        m_animation->setCurrentTime(m_animation->duration());
    m_animation->stop();
}

void ToolZoomView::animateTo(qreal scale, QPointF offset)
{
    m_animation->stop();
    m_fromScale = m_scale;
    m_fromOffset = m_offset;
    m_toScale = scale;
    m_toOffset = offset;
    m_animation->start();
}

QRectF ToolZoomView::fittedRect() const
{
    if (m_image.isNull())
        return {};
    const QSizeF size = QSizeF(m_image.size()).scaled(QSizeF(this->size()), Qt::KeepAspectRatio);
    return {QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size};
}

void ToolZoomView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Translating before scaling keeps the offset in view pixels, not multiplied by the scale.
    p.translate(m_offset);
    p.scale(m_scale, m_scale);
    p.drawImage(fittedRect(), m_image);
}

void ToolZoomView::wheelEvent(QWheelEvent *event)
{
    m_animation->stop();
    // A usual wheel notch is 120, a zoom of about 1.2; a notch back divides by the same factor.
    const qreal factor = std::pow(1.0015, event->angleDelta().y());
    const qreal next = std::clamp(m_scale * factor, kMinScale, kMaxScale);
    const QPointF at = event->position();
    // Keeps the point under the pointer still: from scale 1 with no offset, zooming to 2 at x =
    // 100 gives offset -100, and 100 * 2 - 100 is 100 again.
    m_offset = at - (at - m_offset) * (next / m_scale);
    m_scale = next;
    update();
    event->accept();
}

void ToolZoomView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragFrom = event->position();
}

void ToolZoomView::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    m_animation->stop();
    m_offset += event->position() - m_dragFrom;
    m_dragFrom = event->position();
    update();
}

void ToolZoomView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        toggleZoomAt(event->position());
}
