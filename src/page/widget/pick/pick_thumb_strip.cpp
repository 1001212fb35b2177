/*
 * Paints a row of thumbnails onto a viewport and turns presses on it into signals; which tile is
 * current or compared comes from the caller, the photos from the source. The scroll bar's value is
 * the one scroll state: tileRect() subtracts it and indexAt() adds it back, so drawing and hit
 * tests agree. Painting reads the image loader's cache, and a miss starts fetch(), which repaints
 * once the load ends. Animated scrolls move the same bar value from a timer.
 */
#include "page/widget/pick/pick_thumb_strip.h"

#include "controller/pick/pick_gallery_rules.h"
#include "page/pick/pick_gallery_source.h"
#include "page/widget/pick/pick_image.h"
#include "page/widget/pick/pick_paint.h"
#include "platform/clock.h"
#include "platform/image_loader.h"

#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QUrl>

#include <algorithm>

using namespace PickGalleryRules;

PickThumbStrip::PickThumbStrip(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("pickThumbStrip"));
    setFrameShape(QFrame::NoFrame);
    setFixedHeight(kHeight);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    horizontalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:horizontal { height: 10px; background: transparent; margin: 3px 0; }"
                       "QScrollBar::handle:horizontal { min-width: 18px; background: rgba(255,255,255,80);"
                       " border-radius: 2px; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { width: 0; }"
                       "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }"));
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    horizontalScrollBar()->setSingleStep(kTileWidth + kTileGap);
}

PickThumbStrip::~PickThumbStrip() = default;

void PickThumbStrip::setSource(PickGallerySource *source)
{
    m_source = source;
    relayout();
}

void PickThumbStrip::setState(int current, const QStringList &compare)
{
    m_current = current;
    m_compare = compare;
    relayout();
    viewport()->update();
}

void PickThumbStrip::relayout()
{
    const int n = m_source ? m_source->count() : 0;
    // There is one gap fewer than tiles: ten of 80 px with gaps of 5 make 845, which a 600 px
    // viewport scrolls over 0 to 245. Zero tiles make 0, not minus one gap.
    const int content = n > 0 ? n * kTileWidth + (n - 1) * kTileGap : 0;
    QScrollBar *bar = horizontalScrollBar();
    bar->setPageStep(viewport()->width());
    bar->setRange(0, std::max(0, content - viewport()->width()));
}

QRect PickThumbStrip::tileRect(int index) const
{
    return {index * (kTileWidth + kTileGap) - horizontalScrollBar()->value(), 0, kTileWidth, kTileHeight};
}

QRect PickThumbStrip::compareRect(int index) const
{
    const QRect r = tileRect(index);
    // QRect::right() is left + width - 1, hence the + 1: on a tile at x 0 the box covers 59 to 77,
    // leaving 2 px.
    return {r.right() - 2 - kCompareBox + 1, r.top() + 2, kCompareBox, kCompareBox};
}

int PickThumbStrip::offset() const
{
    return horizontalScrollBar()->value();
}

int PickThumbStrip::indexAt(QPoint pos) const
{
    if (!m_source || pos.y() < 0 || pos.y() >= kTileHeight)
        return -1;
    const int x = pos.x() + horizontalScrollBar()->value();
    const int i = x / (kTileWidth + kTileGap);
    // A position in a gap belongs to no tile: x 83 divides to index 0 but lies past that tile's 80
    // px.
    if (i < 0 || i >= m_source->count() || x - i * (kTileWidth + kTileGap) >= kTileWidth)
        return -1;
    return i;
}

// Painting and presses both ask this, so a box that isn't drawn takes no press and its corner
// counts as the tile.
bool PickThumbStrip::compareShown(int index) const
{
    return !m_compare.isEmpty() || (index == m_hovered && index != m_current);
}

void PickThumbStrip::scrollToIndex(int index, bool animate)
{
    if (!isVisible())
        return;
    QScrollBar *bar = horizontalScrollBar();
    const int target = std::clamp(int(std::lround(stripOffset(index, m_windowWidth))), 0, bar->maximum());
    if (!animate) {
        // A running animation would overwrite the value set below on its next tick.
        if (m_tick)
            m_tick->stop();
        bar->setValue(target);
        return;
    }
    // Starts from where the bar is now, so a call during a scroll turns towards the new target
    // without a jump.
    m_from = bar->value();
    m_to = target;
    m_start = Clock::instance().nowMs();
    if (!m_tick) {
        m_tick = Clock::instance().createTimer(this);
        connect(m_tick, &Timer::timeout, this, &PickThumbStrip::step);
    }
    m_tick->start(std::chrono::milliseconds(16));
}

bool PickThumbStrip::isScrolling() const
{
    return m_tick && m_tick->isActive();
}

void PickThumbStrip::step()
{
    static const QEasingCurve curve(QEasingCurve::OutCubic);
    const qint64 elapsed = Clock::instance().nowMs() - m_start;
    // Progress comes from the clock, not from counted ticks, so late ticks skip ahead instead of
    // lengthening the scroll. At 150 of 300 ms OutCubic gives 0.875: going from 0 to 200, the bar
    // stands at 175. The clamp to 1 makes the last step land on m_to.
    const qreal t = std::clamp(qreal(elapsed) / kScrollMs, 0.0, 1.0);
    horizontalScrollBar()->setValue(int(std::lround(m_from + (m_to - m_from) * curve.valueForProgress(t))));
    if (t >= 1)
        m_tick->stop();
}

// Static with a QPointer because the strip may be destroyed during the await; the pointer is
// checked before anything of it is touched. Arguments are values so the coroutine owns its copies.
QCoro::Task<> PickThumbStrip::fetch(QPointer<PickThumbStrip> self, QString source, bool local, int width)
{
    const QSize target(width, 0);
    const QImage image = co_await loadPickPicture(source, local, target);
    if (!self)
        co_return;
    // A failed load stays in m_pending, so the repaint below doesn't request it again endlessly. A
    // loaded one leaves, so it can be fetched anew if the cache drops it.
    if (!image.isNull())
        self->m_pending.remove(source);
    self->viewport()->update();
}

void PickThumbStrip::paintEvent(QPaintEvent *)
{
    if (!m_source)
        return;
    QPainter p(viewport());
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const int n = m_source->count();
    const int first = std::max(0, horizontalScrollBar()->value() / (kTileWidth + kTileGap));
    const bool local = m_source->isLocal();
    const QSize target(m_source->thumbnailWidth(), 0);
    for (int i = first; i < n; ++i) {
        const QRect r = tileRect(i);
        if (r.left() > viewport()->width())
            break;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, i == m_hovered ? 51 : 26));
        p.drawRoundedRect(r, 4, 4);
        const QString source = m_source->thumbnail(i);
        const QImage image = local ? ImageLoader::instance().cachedFile(source, target)
                                   : ImageLoader::instance().cached(QUrl(source), target);
        if (image.isNull() && !m_pending.contains(source)) {
            // Marked before the call because a QCoro task runs at once up to its first suspension;
            // a load finishing straight away must find its mark to remove. Until then the mark
            // keeps repaints from starting a second load.
            m_pending.insert(source);
            fetch(this, source, local, target.width());
        }
        if (!image.isNull())
            p.drawImage(PickPaint::containRect(image.size(), QRectF(r).adjusted(2, 2, -2, -2)), image);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(i == m_current ? QColor(Qt::white) : QColor(255, 255, 255, 13), 1.5));
        // Half the 1.5 px pen falls outside the path, so the 0.75 inset keeps the border within
        // the tile.
        p.drawRoundedRect(QRectF(r).adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
        if (m_source->picked(i)) {
            p.setPen(Qt::NoPen);
            p.setBrush(PickPaint::kPicked);
            p.drawEllipse(QRectF(r.left() + 3, r.top() + 3, 8, 8));
        }
        if (compareShown(i)) {
            const QRectF box = compareRect(i);
            const bool compared = m_compare.contains(m_source->key(i));
            p.setPen(Qt::NoPen);
            p.setBrush(compared ? QColor(Qt::white) : QColor(0, 0, 0, 117));
            p.drawRoundedRect(box, 3, 3);
            if (compared)
                PickPaint::checkMark(p, box, Qt::black, 1.8);
        }
    }
}

void PickThumbStrip::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void PickThumbStrip::scrollContentsBy(int, int)
{
    viewport()->update();
    const QScrollBar *bar = horizontalScrollBar();
    // A strip that fits its viewport has maximum 0, so value 0 is left out or it would report its
    // end without being scrolled.
    if (bar->value() != 0 && bar->value() == bar->maximum())
        Q_EMIT reachedEnd();
}

void PickThumbStrip::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    const QPoint pos = event->position().toPoint();
    const int i = indexAt(pos);
    if (i < 0)
        return;
    if (compareShown(i) && compareRect(i).contains(pos))
        Q_EMIT compareTapped(i);
    else
        Q_EMIT tileTapped(i);
}

void PickThumbStrip::mouseMoveEvent(QMouseEvent *event)
{
    const int i = indexAt(event->position().toPoint());
    if (i != m_hovered) {
        m_hovered = i;
        viewport()->update();
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

void PickThumbStrip::leaveEvent(QEvent *event)
{
    m_hovered = -1;
    viewport()->update();
    QAbstractScrollArea::leaveEvent(event);
}
