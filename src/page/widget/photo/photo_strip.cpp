/*
 * Lays out, scrolls and paints a row of thumbnails from one number, the scroll offset in pixels.
 * Painting and hit testing both subtract or add that offset, so a press finds the thumbnail drawn
 * under it. The wheel sets the offset directly, while scrollTo() either jumps or starts a timer
 * whose ticks move it towards a target. A thumbnail that is not ready leaves only its frame, and
 * its arrival asks for another paint.
 */
#include "page/widget/photo/photo_strip.h"

#include "page/widget/photo/photo_thumbs.h"
#include "platform/clock.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

PhotoStrip::PhotoStrip(QWidget *parent)
    : QWidget(parent)
    , m_animation(Clock::instance().createTimer(this))
    , m_thumbs(new PhotoThumbs(this))
{
    connect(m_animation, &Timer::timeout, this, &PhotoStrip::step);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(kHeight);
    connect(m_thumbs, &PhotoThumbs::arrived, this, qOverload<>(&QWidget::update));
}

QSize PhotoStrip::sizeHint() const
{
    const int n = int(m_sources.size());
    return {std::min(kMaxWidth, n * (kThumb + kGap) + kGap), kHeight};
}

void PhotoStrip::setSources(QStringList sources)
{
    m_sources = std::move(sources);
    // The width must change before the clamp below, because maxOffset() reads width().
    setFixedWidth(sizeHint().width());
    m_offset = std::clamp(m_offset, 0, maxOffset());
    update();
}

void PhotoStrip::setCurrent(int index)
{
    m_current = index;
    update();
}

int PhotoStrip::maxOffset() const
{
    return std::max(0, int(m_sources.size()) * (kThumb + kGap) + kGap - width());
}

void PhotoStrip::scrollTo(int index, bool animated)
{
    // The inner max keeps the clamp's upper bound at 0 when the list is empty.
    const int i = std::clamp(index, 0, std::max(0, int(m_sources.size()) - 1));
    // With 11 photos the content is 11 * 65 + 10 = 725 wide in a 700 strip, so index 5 asks for
    // 325 but stops at 25.
    m_to = std::clamp(i * (kThumb + kGap), 0, maxOffset());
    if (!animated || m_to == m_offset) {
        m_animation->stop();
        m_offset = m_to;
        update();
        return;
    }
    m_from = m_offset;
    m_animationStart = Clock::instance().nowMs();
    m_animation->start(std::chrono::milliseconds(16));
}

void PhotoStrip::step()
{
    const qreal t = std::clamp(qreal(Clock::instance().nowMs() - m_animationStart) / kScrollMs, 0.0, 1.0);
    // Position comes from elapsed time, not from counting ticks, so late ticks don't lengthen the
    // scroll. From 0 to 130, 150 ms in gives 65; at t = 1 it lands exactly on m_to.
    m_offset = m_from + int(std::lround((m_to - m_from) * t));
    if (t >= 1.0)
        m_animation->stop();
    update();
}

QRect PhotoStrip::thumbRect(int index) const
{
    return {kGap + index * (kThumb + kGap) - m_offset, (kHeight - kThumb) / 2, kThumb, kThumb};
}

int PhotoStrip::indexAt(const QPoint &pos) const
{
    const int x = pos.x() + m_offset - kGap;
    // The gap after a thumbnail belongs to none: at offset 0, pos.x 70 gives x = 60, which is past
    // 55, so -1; pos.x 75 gives index 1.
    if (x < 0 || x % (kThumb + kGap) >= kThumb)
        return -1;
    const int i = x / (kThumb + kGap);
    return i < m_sources.size() ? i : -1;
}

void PhotoStrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(rect()), 8, 8);
    p.fillPath(panel, QColor(255, 255, 255, 20));
    // The thumbnails sit inside the rounded corners: a rectangle clips them,
    // and their frames lie on whole pixels. A clip path and antialiased
    // frames made every repaint of the scrolling strip rasterise hundreds of
    // spans, split across Qt's thread pool and waited for on the UI loop.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setClipRect(rect());
    const qreal dpr = devicePixelRatioF();
    const QSize px(int(std::ceil(kThumb * dpr)), int(std::ceil(kThumb * dpr)));
    // Skips thumbnails scrolled off the left: offset 75 starts at index 1, whose left edge is then
    // 0.
    const int first = std::max(0, (m_offset - kGap) / (kThumb + kGap));
    for (int i = first; i < m_sources.size(); ++i) {
        const QRect r = thumbRect(i);
        if (r.left() > width())
            break;
        QImage image = m_thumbs->get(m_sources.at(i), false, px);
        if (!image.isNull()) {
            image.setDevicePixelRatio(dpr);
            QSizeF size = QSizeF(image.size()) / dpr;
            size.scale(r.size(), Qt::KeepAspectRatio);
            QRectF target(QPointF(), size);
            target.moveCenter(QRectF(r).center());
            p.drawImage(target, image);
        }
        p.setPen(QPen(i == m_current ? QColor(Qt::white) : QColor(255, 255, 255, 25), 0));
        p.setBrush(Qt::NoBrush);
        // A one-pixel outline extends one pixel beyond its rectangle's size, hence the shrink to
        // stay within the 55 square.
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    m_thumbs->flush();
}

void PhotoStrip::mousePressEvent(QMouseEvent *event)
{
    const int i = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && i >= 0)
        Q_EMIT chosen(i);
}

void PhotoStrip::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    // A running animation would overwrite the wheel's offset on its next tick.
    m_animation->stop();
    m_offset = std::clamp(m_offset - delta, 0, maxOffset());
    m_to = m_offset;
    update();
    event->accept();
}
