/*
 * Draws one picture fitted and centred in the widget, with zoom and pan held in a single transform
 * on top of that layout. Wheel, drag, double click and animation frames each build a new transform
 * and pass it to apply(), which bounds, stores, repaints and signals. Animations go by elapsed
 * time, so a late frame lands further along instead of slowing the motion. At no zoom, painting
 * prefers a copy already at device size; without one it draws scaled and starts fitOffLoop() to
 * make it.
 */
#include "page/widget/custom/zoom_image_view.h"

#include "imaging/work_pools.h"
#include "platform/clock.h"

#include <QCoroFuture>
#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

constexpr std::chrono::milliseconds kFrame{16};

// Mixes element by element, which suits uniform zoom with translation. A point that both ends
// leave in place stays put throughout: from no zoom to zoom 3 about x = 100 the offset runs from 0
// to -200, and halfway 2 * 100 - 100 is still 100.
QTransform lerp(const QTransform &a, const QTransform &b, qreal t)
{
    const auto mix = [t](qreal x, qreal y) { return x + (y - x) * t; };
    return QTransform(mix(a.m11(), b.m11()), mix(a.m12(), b.m12()), mix(a.m13(), b.m13()), mix(a.m21(), b.m21()),
                      mix(a.m22(), b.m22()), mix(a.m23(), b.m23()), mix(a.m31(), b.m31()), mix(a.m32(), b.m32()),
                      mix(a.m33(), b.m33()));
}

// The usual ease-out: a cubic Bézier through (0, 0), (0.58, 1), (1, 1).
qreal easeOut(qreal t)
{
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
        return c;
    }();
    return curve.valueForProgress(t);
}

} // namespace

ZoomImageView::ZoomImageView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("zoomImageView"));
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

ZoomImageView::~ZoomImageView() = default;

void ZoomImageView::setImage(const QImage &image, QSize naturalSize)
{
    m_image = image;
    m_fitted = QImage();
    m_fitting = QSize();
    // A copy of the previous picture may still be under way for the same box size, so the size
    // alone can't show that it is stale; the new count does.
    ++m_generation;
    m_naturalSize = naturalSize.isEmpty() ? image.size() : naturalSize;
    update();
    Q_EMIT imageRectChanged();
}

void ZoomImageView::setFittedImage(const QImage &fitted)
{
    if (m_image.isNull() || fitted.isNull())
        return;
    m_fitted = fitted;
    update();
}

QSize ZoomImageView::boxPx() const
{
    return (imageRect().size() * devicePixelRatioF()).toSize();
}

const QImage *ZoomImageView::fittedToBox() const
{
    // Within a pixel: the decoder and the layout round the box apart.
    const QSize box = boxPx();
    const auto fits = [box](const QImage &image) {
        return !image.isNull() && std::abs(image.width() - box.width()) <= 1 &&
               std::abs(image.height() - box.height()) <= 1;
    };
    if (fits(m_fitted))
        return &m_fitted;
    return fits(m_image) ? &m_image : nullptr;
}

bool ZoomImageView::isFittedToBox() const
{
    return fittedToBox() != nullptr;
}

// Static and with its parameters by value because the view may be destroyed while the coroutine
// waits: they live in the coroutine's frame, and `self` turns null.
QCoro::Task<> ZoomImageView::fitOffLoop(QPointer<ZoomImageView> self, QImage image, QSize box, quint64 generation)
{
    QFuture<QImage> fitting =
        onPicturePool([image, box] { return image.scaled(box, Qt::IgnoreAspectRatio, Qt::SmoothTransformation); });
    const QImage fitted = co_await fitting;
    // After a resize from 800 x 600 to 900 x 675, paintEvent() has put the new size in m_fitting,
    // so the first copy is dropped here and the second kept.
    if (!self || generation != self->m_generation || box != self->m_fitting)
        co_return;
    self->m_fitting = QSize();
    self->m_fitted = fitted;
    self->update();
}

void ZoomImageView::clearImage()
{
    setImage(QImage());
}

void ZoomImageView::setFit(Fit fit)
{
    if (fit == m_fit)
        return;
    m_fit = fit;
    update();
    Q_EMIT imageRectChanged();
}

QRectF ZoomImageView::imageRect() const
{
    if (m_image.isNull())
        return {};
    return fitRect(size(), m_naturalSize, m_fit);
}

// For a 400 x 300 view and a 200 x 100 picture, Contain gives 400 x 200 at (0, 50) and
// ContainNoUpscale 200 x 100 at (100, 100). Comparing widths is enough, as both sides scale alike.
QRectF ZoomImageView::fitRect(QSize viewSize, QSize naturalSize, Fit fit)
{
    if (naturalSize.isEmpty() || viewSize.width() <= 0 || viewSize.height() <= 0)
        return {};
    QSizeF size = QSizeF(naturalSize).scaled(QSizeF(viewSize), Qt::KeepAspectRatio);
    if (fit == Fit::ContainNoUpscale && size.width() > naturalSize.width())
        size = naturalSize;
    return {QPointF((viewSize.width() - size.width()) / 2, (viewSize.height() - size.height()) / 2), size};
}

QPointF ZoomImageView::mapToContent(QPointF viewPos) const
{
    return m_transform.inverted().map(viewPos);
}

QPointF ZoomImageView::mapFromContent(QPointF contentPos) const
{
    return m_transform.map(contentPos);
}

// The floor of 0.01 keeps the range above zero, since zoomBy() and stepZoom() divide by the zoom.
// The maximum is raised to the minimum because std::clamp needs its bounds in order.
void ZoomImageView::setZoomRange(qreal minimum, qreal maximum)
{
    m_minZoom = std::max<qreal>(0.01, minimum);
    m_maxZoom = std::max(m_minZoom, maximum);
    apply(m_transform);
}

void ZoomImageView::setZoomStep(qreal factor)
{
    m_zoomStep = factor > 1 ? factor : kDefaultZoomStep;
}

void ZoomImageView::setOverlayPainter(OverlayPainter painter)
{
    m_overlay = std::move(painter);
    update();
}

void ZoomImageView::setBackground(const QColor &color)
{
    m_background = color;
    update();
}

// Clamping the zoom here leaves dx and dy alone and so holds no anchor point; zoomBy() and
// stepZoom() therefore limit their factor beforehand. m_unbounded lifts the zoom range but not the
// shift that keeps the picture in view.
QTransform ZoomImageView::bounded(QTransform t) const
{
    // Only uniform zoom and translation are made here.
    const qreal zoom = m_unbounded ? t.m11() : std::clamp(t.m11(), m_minZoom, m_maxZoom);
    if (!qFuzzyCompare(zoom, t.m11()))
        t = QTransform(zoom, 0, 0, zoom, t.dx(), t.dy());
    const QRectF picture = imageRect().isEmpty() ? QRectF(rect()) : imageRect();
    const QRectF shown = t.mapRect(picture);
    // The shift along one axis that leaves the margin visible, or half the picture if that is
    // less. In a view 800 wide, a large picture with its left edge at 790 gets 752 - 790 = -38.
    const auto keep = [](qreal low, qreal high, qreal extent) {
        const qreal margin = std::min<qreal>(kKeepVisible, (high - low) / 2);
        if (high < margin)
            return margin - high;
        if (low > extent - margin)
            return extent - margin - low;
        return qreal(0);
    };
    const qreal dx = keep(shown.left(), shown.right(), width());
    const qreal dy = keep(shown.top(), shown.bottom(), height());
    if (dx != 0 || dy != 0)
        t = t * QTransform::fromTranslate(dx, dy);
    return t;
}

void ZoomImageView::apply(const QTransform &t)
{
    const QTransform next = bounded(t);
    if (next == m_transform)
        return;
    m_transform = next;
    update();
    Q_EMIT transformChanged();
}

void ZoomImageView::setViewTransform(const QTransform &transform)
{
    stopAnimation();
    m_unbounded = false;
    apply(transform);
}

void ZoomImageView::zoomBy(qreal factor, QPointF viewAnchor)
{
    if (!(factor > 0))
        return;
    stopAnimation();
    m_unbounded = false;
    // Limiting the factor first keeps the anchor in place at the end of the range: at zoom 8 with
    // a maximum of 10, a factor of 2 becomes 10 / 8 = 1.25. The products below apply from left to
    // right.
    const qreal target = std::clamp(zoom() * factor, m_minZoom, m_maxZoom);
    const qreal f = target / zoom();
    apply(m_transform * QTransform::fromTranslate(-viewAnchor.x(), -viewAnchor.y()) * QTransform::fromScale(f, f) *
          QTransform::fromTranslate(viewAnchor.x(), viewAnchor.y()));
}

void ZoomImageView::stepZoom(qreal factor)
{
    // Quick presses add up: each steps from where the last one is going.
    const QTransform from = isAnimating() ? m_to : m_transform;
    const QPointF c = QRectF(rect()).center();
    const qreal f = std::clamp(from.m11() * factor, m_minZoom, m_maxZoom) / from.m11();
    animateTo(from * QTransform::fromTranslate(-c.x(), -c.y()) * QTransform::fromScale(f, f) *
              QTransform::fromTranslate(c.x(), c.y()));
}

void ZoomImageView::zoomIn()
{
    stepZoom(m_zoomStep);
}

void ZoomImageView::zoomOut()
{
    stepZoom(1 / m_zoomStep);
}

void ZoomImageView::fit()
{
    animateTo(QTransform());
}

bool ZoomImageView::isAnimating() const
{
    return m_tick && m_tick->isActive();
}

// The flag is set after animateTo(), which clears it. Without animation the target has already
// been applied within the range, so it is applied again. The flag outlasts the animation: drags
// and resizes keep the zoom reached.
void ZoomImageView::animateToUnbounded(const QTransform &target)
{
    animateTo(target);
    m_unbounded = true;
    if (!isAnimating())
        apply(target);
}

void ZoomImageView::animateTo(const QTransform &target)
{
    stopAnimation();
    m_unbounded = false;
    if (m_animationMs <= 0) {
        apply(target);
        return;
    }
    m_from = m_transform;
    m_to = target;
    m_animationStart = Clock::instance().nowMs();
    if (!m_tick) {
        m_tick = Clock::instance().createTimer(this);
        connect(m_tick, &Timer::timeout, this, &ZoomImageView::step);
    }
    m_tick->start(kFrame);
}

void ZoomImageView::stopAnimation()
{
    if (m_tick)
        m_tick->stop();
}

void ZoomImageView::step()
{
    const qint64 elapsed = Clock::instance().nowMs() - m_animationStart;
    const qreal t = std::clamp(qreal(elapsed) / std::max(1, m_animationMs), 0.0, 1.0);
    // The end is m_to itself, not a rounded mix, so that fit() can reach the exact identity
    // isZoomed() tests for.
    apply(t >= 1 ? m_to : lerp(m_from, m_to, easeOut(t)));
    if (t >= 1) {
        stopAnimation();
        return;
    }
    // The last frame falls on the end itself.
    const qint64 left = m_animationMs - elapsed;
    // With 300 ms in all and a tick at 288, the next comes after 12 ms rather than 16.
    if (left < kFrame.count())
        m_tick->start(std::chrono::milliseconds(left));
}

void ZoomImageView::paintOverlay(QPainter &painter, const QRectF &imageRect)
{
    if (m_overlay)
        m_overlay(painter, imageRect);
}

void ZoomImageView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_background.alpha() > 0)
        p.fillRect(rect(), m_background);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    p.setTransform(m_transform);
    const QRectF box = imageRect();
    if (!m_image.isNull()) {
        const bool noZoom = qFuzzyCompare(zoom(), 1);
        const QImage *fitted = noZoom ? fittedToBox() : nullptr;
        if (fitted) {
            // Unscaled, centred on the box and on whole device pixels: a blit.
            const qreal ratio = devicePixelRatioF();
            const QSizeF size = QSizeF(fitted->size()) / ratio;
            // The translation is added to round the position on screen, then taken off below
            // because the painter adds it again. At a ratio of 1.5, x = 10.5 is device pixel
            // 15.75, which rounds to 16 and becomes 10.67.
            const QPointF corner = box.center() - QPointF(size.width(), size.height()) / 2 + m_transform.map(QPointF());
            const QPointF snapped(std::round(corner.x() * ratio) / ratio, std::round(corner.y() * ratio) / ratio);
            p.setRenderHint(QPainter::SmoothPixmapTransform, false);
            p.drawImage(QRectF(snapped - m_transform.map(QPointF()), size), *fitted, QRectF(fitted->rect()));
            p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        } else {
            p.drawImage(box, m_image, QRectF(m_image.rect()));
            const QSize target = boxPx();
            if (noZoom && !target.isEmpty() && target != m_fitting) {
                // Set before the coroutine starts, so that repaints while it runs don't start
                // another for the same box.
                m_fitting = target;
                fitOffLoop(QPointer<ZoomImageView>(this), m_image, target, m_generation);
            }
        }
    }
    p.save();
    paintOverlay(p, box);
    p.restore();
}

void ZoomImageView::resizeEvent(QResizeEvent *)
{
    apply(m_transform);
    Q_EMIT imageRectChanged();
}

// Parts of a notch add up: two events of 60 each multiply by the square root of the step, together
// one full step. Events without vertical movement are accepted too, so they don't pass on to a
// parent.
void ZoomImageView::wheelEvent(QWheelEvent *event)
{
    const qreal notches = event->angleDelta().y() / 120.0;
    if (notches != 0 && m_wheelDivisor > 0)
        zoomBy(std::exp(event->angleDelta().y() / m_wheelDivisor), event->position());
    else if (notches != 0)
        zoomBy(std::pow(m_zoomStep, notches), event->position());
    event->accept();
}

void ZoomImageView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    stopAnimation();
    m_panning = true;
    m_lastPan = event->position();
    setCursor(Qt::ClosedHandCursor);
    event->accept();
}

void ZoomImageView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_panning)
        return QWidget::mouseMoveEvent(event);
    const QPointF delta = event->position() - m_lastPan;
    // Moves on even while bounded() holds the picture back, so that turning round moves it at
    // once. The delta is applied after the view transform and so counts in screen pixels at any
    // zoom.
    m_lastPan = event->position();
    apply(m_transform * QTransform::fromTranslate(delta.x(), delta.y()));
    event->accept();
}

void ZoomImageView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_panning || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    m_panning = false;
    unsetCursor();
    event->accept();
}

void ZoomImageView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_doubleClickZoom <= 0)
        return QWidget::mouseDoubleClickEvent(event);
    // A pan alone counts as well: at zoom 1 a double click on a shifted picture brings it back to
    // its place.
    if (isZoomed()) {
        animateTo(QTransform());
    } else {
        // Zoom about the clicked point: it maps onto itself.
        const QPointF p = event->position();
        const qreal k = m_doubleClickZoom;
        animateTo(QTransform(k, 0, 0, k, -(k - 1) * p.x(), -(k - 1) * p.y()));
    }
    event->accept();
}
