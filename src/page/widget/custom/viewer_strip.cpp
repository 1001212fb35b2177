#include "page/widget/custom/viewer_strip.h"

#include "imaging/image_loader.h"
#include "page/widget/custom/photo_thumbs.h"
#include "platform/clock.h"
#include "widget/clear_canvas.h"

#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

ViewerStrip::ViewerStrip(const Look &look, ThumbAt thumbAt, QWidget *parent)
    : TileScrollArea(Qt::Horizontal, parent)
    , m_look(look)
    , m_thumbAt(std::move(thumbAt))
    , m_animation(Clock::instance().createTimer(this))
    , m_thumbs(new PhotoThumbs(this))
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setFixedHeight(look.height);
    setCursor(Qt::PointingHandCursor);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(look.scrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    if (look.scrollBar) {
        horizontalScrollBar()->setStyleSheet(
            QStringLiteral("QScrollBar:horizontal { height: 10px; background: transparent; margin: 3px 0; }"
                           "QScrollBar::handle:horizontal { min-width: 18px; background: rgba(255,255,255,80);"
                           " border-radius: 2px; }"
                           "QScrollBar::add-line, QScrollBar::sub-line { width: 0; }"
                           "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }"));
    }
    horizontalScrollBar()->setSingleStep(look.tile.width() + look.gap);
    viewport()->setAutoFillBackground(false);
    viewport()->setMouseTracking(true);
    connect(m_animation, &Timer::timeout, this, &ViewerStrip::step);
    connect(m_thumbs, &PhotoThumbs::arrived, viewport(), qOverload<>(&QWidget::update));
}

ViewerStrip::~ViewerStrip() = default;

QSize ViewerStrip::sizeHint() const
{
    const int w = contentWidth();
    return {m_look.maxWidth > 0 ? std::min(m_look.maxWidth, w) : w, m_look.height};
}

int ViewerStrip::contentWidth() const
{
    const int n = m_count;
    return n > 0 ? 2 * m_look.pad + n * m_look.tile.width() + (n - 1) * m_look.gap : 0;
}

int ViewerStrip::maxOffset() const
{
    return std::max(0, contentWidth() - width());
}

int ViewerStrip::tileX(int index) const
{
    return m_look.pad + index * (m_look.tile.width() + m_look.gap);
}

void ViewerStrip::setCount(int count)
{
    m_count = std::max(0, count);
    if (m_look.maxWidth > 0)
        setFixedWidth(sizeHint().width());
    relayout();
    viewport()->update();
}

void ViewerStrip::setCurrent(int index)
{
    m_current = index;
    viewport()->update();
}

void ViewerStrip::setOverlay(Overlay overlay)
{
    m_overlay = std::move(overlay);
    viewport()->update();
}

void ViewerStrip::refresh()
{
    viewport()->update();
}

void ViewerStrip::relayout()
{
    QScrollBar *bar = horizontalScrollBar();
    bar->setPageStep(width());
    bar->setRange(0, maxOffset());
}

int ViewerStrip::offset() const
{
    return horizontalScrollBar()->value();
}

void ViewerStrip::scrollTo(int index, Align align, bool animated)
{
    const int i = std::clamp(index, 0, std::max(0, m_count - 1));
    if (align == Align::Start) {
        scrollToOffset(tileX(i) - m_look.pad, animated);
        return;
    }
    const int left = tileX(i);
    const int right = left + m_look.tile.width();
    if (left < offset())
        scrollToOffset(left, animated);
    else if (right > offset() + width())
        scrollToOffset(right - width(), animated);
}

void ViewerStrip::scrollToOffset(int offset, bool animated)
{
    relayout();
    QScrollBar *bar = horizontalScrollBar();
    m_to = std::clamp(offset, 0, maxOffset());
    if (!animated || m_to == bar->value()) {
        m_animation->stop();
        bar->setValue(m_to);
        return;
    }
    m_from = bar->value();
    m_animationStart = Clock::instance().nowMs();
    m_animation->start(std::chrono::milliseconds(16));
}

bool ViewerStrip::isScrolling() const
{
    return m_animation->isActive();
}

void ViewerStrip::step()
{
    static const QEasingCurve outCubic(QEasingCurve::OutCubic);
    const qreal t = std::clamp(qreal(Clock::instance().nowMs() - m_animationStart) / kScrollMs, 0.0, 1.0);
    const qreal progress = m_look.easing == Easing::OutCubic ? outCubic.valueForProgress(t) : t;
    horizontalScrollBar()->setValue(m_from + int(std::lround((m_to - m_from) * progress)));
    if (t >= 1.0)
        m_animation->stop();
}

QRect ViewerStrip::tileRect(int index) const
{
    // Over a scroll bar the tiles sit at the top; else in the middle.
    const int top = m_look.scrollBar ? 0 : (height() - m_look.tile.height()) / 2;
    return {QPoint(tileX(index) - offset(), top), m_look.tile};
}

int ViewerStrip::indexAt(QPoint pos) const
{
    const int x = pos.x() + offset() - m_look.pad;
    if (x < 0)
        return -1;
    const int i = x / (m_look.tile.width() + m_look.gap);
    return i < m_count && tileRect(i).contains(pos) ? i : -1;
}

void ViewerStrip::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    const qreal dpr = devicePixelRatioF();
    if (m_look.panel.isValid())
        p.drawImage(0, 0, panelPicture(dpr));
    // Qt splits a fill or a stroke of more than about a hundred spans (an
    // antialiased path, a clip path, a tile's outline) across its global
    // thread pool and waits for the pieces on the UI loop, behind whatever
    // the pictures' decoders have queued there; so a repaint of a scrolling
    // strip only copies what was drawn once: the pictures cut to their tiles,
    // the tiles' backdrops and outlines.
    p.setRenderHint(QPainter::Antialiasing, m_look.radius > 0);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const int first = std::max(0, (offset() - m_look.pad) / (m_look.tile.width() + m_look.gap));
    for (int i = first; i < m_count; ++i) {
        const QRect r = tileRect(i);
        if (r.left() > viewport()->width())
            break;
        paintTile(p, i, r, dpr);
    }
    m_thumbs->flush();
}

void ViewerStrip::paintTile(QPainter &p, int index, const QRect &r, qreal dpr)
{
    const Look &look = m_look;
    const QColor fill = index == hoveredIndex() && look.tileHover.isValid() ? look.tileHover : look.tileFill;
    if (fill.isValid())
        p.drawImage(r.topLeft(), tileLayer(Layer::Fill, fill, dpr));
    const Thumb thumb = m_thumbAt(index);
    const QImage picture = preparedPicture(thumb, r.size(), dpr);
    if (!picture.isNull())
        p.drawImage(r.topLeft(), picture);
    const QColor &frame = index == m_current ? look.currentFrame : look.frame;
    if (frame.isValid() && frame.alpha() > 0)
        p.drawImage(r.topLeft(), tileLayer(Layer::Frame, frame, dpr));
    if (m_overlay)
        m_overlay(p, r, index);
}

const QImage &ViewerStrip::tileLayer(Layer layer, const QColor &color, qreal dpr)
{
    if (dpr != m_layerDpr) {
        m_layers.clear();
        m_layerDpr = dpr;
    }
    const quint64 key = (quint64(layer) << 32) | color.rgba();
    if (const auto hit = m_layers.constFind(key); hit != m_layers.cend())
        return *hit;
    // A tile's backdrop and outline in each of their colours, drawn once and
    // copied at every repaint: a rounded tile filled or stroked with
    // antialiasing at each repaint is split across Qt's global pool, and the
    // repaint of a stepping strip waited for it.
    const Look &look = m_look;
    const QRect r(QPoint(), look.tile);
    QImage out = clearCanvas(look.tile, dpr);
    QPainter q(&out);
    q.setRenderHint(QPainter::Antialiasing, look.radius > 0);
    if (layer == Layer::Fill) {
        q.setPen(Qt::NoPen);
        q.setBrush(color);
        if (look.radius > 0)
            q.drawRoundedRect(r, look.radius, look.radius);
        else
            q.drawRect(r);
    } else if (look.frameWidth <= 0) {
        q.fillRect(QRect(r.left(), r.top(), r.width(), 1), color);
        q.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), color);
        q.fillRect(QRect(r.left(), r.top() + 1, 1, r.height() - 2), color);
        q.fillRect(QRect(r.right(), r.top() + 1, 1, r.height() - 2), color);
    } else {
        q.setBrush(Qt::NoBrush);
        q.setPen(QPen(color, look.frameWidth));
        const qreal half = look.frameWidth / 2;
        q.drawRoundedRect(QRectF(r).adjusted(half, half, -half, -half), look.radius, look.radius);
    }
    q.end();
    return *m_layers.insert(key, out);
}

namespace {

QString thumbKey(const ViewerStrip::Thumb &thumb)
{
    return (thumb.localFile ? QStringLiteral("file:") : QString()) + thumb.source;
}

} // namespace

QImage ViewerStrip::picture(int index) const
{
    if (index < 0 || index >= m_count)
        return {};
    const Thumb thumb = m_thumbAt(index);
    if (const auto hit = m_decoded.constFind(thumbKey(thumb)); hit != m_decoded.cend())
        return *hit;
    // Drawn a while ago: the cache may still hold it.
    if (thumb.source.isEmpty())
        return {};
    const qreal dpr = m_preparedDpr > 0 ? m_preparedDpr : devicePixelRatioF();
    return ImageLoader::instance().cachedSource(thumb.source, thumb.localFile,
                                                PhotoThumbs::bucket(decodePx(m_look.tile, dpr)));
}

QSize ViewerStrip::decodePx(QSize tile, qreal dpr) const
{
    const QRectF box = QRectF(QRect(QPoint(), tile)).adjusted(m_look.inset, m_look.inset, -m_look.inset, -m_look.inset);
    // A picture that covers the tile is decoded larger, so its short side still fills it.
    const qreal decode = m_look.fit == Fit::Cover ? 2 * dpr : dpr;
    return {int(std::ceil(box.width() * decode)), int(std::ceil(box.height() * decode))};
}

QImage ViewerStrip::preparedPicture(const Thumb &thumb, QSize tile, qreal dpr)
{
    const Look &look = m_look;
    const QString key = thumbKey(thumb);
    if (dpr != m_preparedDpr) {
        m_prepared.clear();
        m_decoded.clear();
        m_decodedBytes = 0;
        m_preparedDpr = dpr;
    }
    if (const auto hit = m_prepared.constFind(key); hit != m_prepared.cend())
        return *hit;
    const QRect r(QPoint(), tile);
    const QRectF box = QRectF(r).adjusted(look.inset, look.inset, -look.inset, -look.inset);
    QImage image = m_thumbs->get(thumb.source, thumb.localFile, decodePx(tile, dpr));
    if (image.isNull())
        return {};
    image.setDevicePixelRatio(dpr);
    QSizeF size = QSizeF(image.size()) / dpr;
    size.scale(box.size(), look.fit == Fit::Cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    QRectF target(QPointF(), size);
    target.moveCenter(box.center());

    // Scaled and cut once, then copied at every repaint: a strip repaints
    // whole as each of its pictures comes in, and scaling a screen of them
    // smoothly each time cost a held arrow key its frames.
    QImage out = clearCanvas(tile, dpr);
    QPainter q(&out);
    q.setRenderHint(QPainter::Antialiasing, look.radius > 0);
    q.setRenderHint(QPainter::SmoothPixmapTransform);
    // Clipped where the picture can reach past the tile: its cut edges, its rounded corners.
    if (look.fit == Fit::Cover || (look.radius > 0 && look.inset == 0)) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(r), look.radius, look.radius);
        q.setClipPath(clip);
    }
    q.drawImage(target, image);
    q.end();
    // A few strips' worth: the tiles shown and those scrolled past lately.
    if (m_prepared.size() >= kPreparedKept)
        m_prepared.clear();
    m_prepared.insert(key, out);
    // The decoded ones longer, up to a bound in bytes: each stands for its
    // photo in the viewer while the photo's picture decodes, and a held key
    // walks back over photos whose thumbnails the cache let go meanwhile.
    if (!m_decoded.contains(key)) {
        if (m_decodedBytes + image.sizeInBytes() > kDecodedBytes) {
            m_decoded.clear();
            m_decodedBytes = 0;
        }
        image.setDevicePixelRatio(1);
        m_decoded.insert(key, image);
        m_decodedBytes += image.sizeInBytes();
    }
    return out;
}

const QImage &ViewerStrip::panelPicture(qreal dpr)
{
    const QSize px(int(std::ceil(viewport()->width() * dpr)), int(std::ceil(viewport()->height() * dpr)));
    if (m_panel.size() == px && m_panel.devicePixelRatio() == dpr)
        return m_panel;
    m_panel = QImage(px, QImage::Format_ARGB32_Premultiplied);
    m_panel.setDevicePixelRatio(dpr);
    m_panel.fill(Qt::transparent);
    QPainter q(&m_panel);
    q.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(viewport()->rect()), 8, 8);
    q.fillPath(panel, m_look.panel);
    return m_panel;
}

void ViewerStrip::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    const QPoint pos = event->position().toPoint();
    const int i = indexAt(pos);
    if (i >= 0)
        Q_EMIT tapped(i, pos);
}

void ViewerStrip::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    m_animation->stop();
    QScrollBar *bar = horizontalScrollBar();
    bar->setValue(bar->value() - delta);
    m_to = bar->value();
    event->accept();
}
