/*
 * Shows a list as a scrolled grid of equal cards and lets the user drag a card to another place.
 * relayout() turns viewport width, metrics and item count into a tile size and a scroll range;
 * place() then combines these with the scroll value and drag state and hands the wanted slots to
 * m_cards. A change to any of relayout()'s inputs therefore calls it before place(). A drag runs
 * from beginDrag() through dragTo() and edge ticks to endDrag() or cancelDrag(), and m_from >= 0
 * marks it. The items stay with the owner, reached through m_key and m_bind.
 */
#include "page/widget/custom/reorderable_grid.h"

#include "page/widget/custom/drag_tracker.h"
#include "platform/clock.h"

#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {
// Floor for relayout(): when the columns would get narrower, tiles keep this width and run past
// the right inset.
constexpr int kMinTileWidth = 40;
// With kEdgeScrollStep at 24 pixels a tick this gives about 1500 pixels a second.
constexpr std::chrono::milliseconds kEdgeTick(16);
} // namespace

ReorderableGrid::ReorderableGrid(MakeCard make, BindCard bind, KeyAt key, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_make(std::move(make))
    , m_bind(std::move(bind))
    , m_key(std::move(key))
    , m_cards([this] {
        // Runs only when place() finds no spare card, so m_tracker exists by then although it is
        // initialised after m_cards. Only cards made here are watched; the leading tile is not, so
        // it starts no drag.
        QWidget *card = m_make(viewport());
        m_tracker->watch(card);
        return card;
    })
    , m_tracker(new DragTracker(this))
    , m_edgeTimer(Clock::instance().createTimer(this))
{
    setObjectName(QStringLiteral("reorderableGrid"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(48);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // A range that shrinks under the scroll position is no scroll to the end.
        if (!m_relayingOut)
            Q_EMIT scrolled(value, verticalScrollBar()->maximum());
    });
    connect(m_tracker, &DragTracker::started, this, [this](QWidget *card, const QPoint &) {
        const int index = m_cards.indexOf(card);
        // The index is -1 for a card that is not placed. m_dragEnabled is asked only here, so a
        // direct call of beginDrag() ignores it.
        if (!m_dragEnabled || index < 0) {
            m_tracker->cancel();
            return;
        }
        beginDrag(index, m_tracker->grabOffset());
    });
    connect(m_tracker, &DragTracker::moved, this,
            [this](const QPoint &global) { dragTo(viewport()->mapFromGlobal(global)); });
    connect(m_tracker, &DragTracker::finished, this, [this](const QPoint &) { endDrag(); });
    connect(m_edgeTimer, &Timer::timeout, this, &ReorderableGrid::edgeScroll);
}

ReorderableGrid::~ReorderableGrid() = default;

void ReorderableGrid::setLeading(QWidget *tile)
{
    if (m_leading)
        m_leading->deleteLater();
    m_leading = tile;
    if (tile) {
        tile->setParent(viewport());
        tile->show();
    }
    // A leading tile moves every item on by one tile, so the row count can change as well as the
    // positions.
    relayout();
    place();
}

void ReorderableGrid::setMetrics(const Metrics &metrics)
{
    m_metrics = metrics;
    relayout();
    place();
}

void ReorderableGrid::setColumns(int columns)
{
    // m_columns is a divisor in relayout() and tileRect(), so it must stay at least 1.
    columns = std::max(1, columns);
    if (columns == m_columns)
        return;
    m_columns = columns;
    relayout();
    place();
}

void ReorderableGrid::sync(int count)
{
    m_count = std::max(0, count);
    // This comes before relayout(): a shrinking range can move the scroll bar and so run place(),
    // which asks m_key for m_from.
    if (isDragging()) {
        // The list changed under the drag: follow the dragged item to its new
        // place, or drop the drag when it has gone.
        int index = m_from < m_count && m_key(m_from) == m_dragKey ? m_from : -1;
        for (int i = 0; index < 0 && i < m_count; ++i) {
            if (m_key(i) == m_dragKey)
                index = i;
        }
        if (index < 0) {
            cancelDrag();
        } else {
            m_from = index;
            // The drop place is only clamped to the new list; the next dragTo() or edge tick works
            // it out afresh.
            m_to = std::min(m_to, m_count - 1);
        }
    }
    relayout();
    place();
}

void ReorderableGrid::scrollToTop()
{
    verticalScrollBar()->setValue(0);
}

void ReorderableGrid::scrollToEnd()
{
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

// With 3 columns, tiles of 286 x 409 and the default metrics, tile 4 is row 1, column 1 and sits
// at x = 30 + 326 = 356, y = 449.
QRect ReorderableGrid::tileRect(int tile) const
{
    const int row = tile / m_columns;
    const int column = tile % m_columns;
    return {m_metrics.insets.left() + column * (m_tile.width() + m_metrics.spacing),
            m_metrics.insets.top() + row * (m_tile.height() + m_metrics.spacing), m_tile.width(), m_tile.height()};
}

// Example with the default metrics and 3 columns: a viewport 1000 wide leaves 1000 - 60 - 80 =
// 860, so tiles are 286 wide and 409 high. Seven items and a leading tile fill 3 rows, which makes
// the content 3 * 409 + 2 * 40 + 50 = 1357 high; a viewport 600 high then scrolls from 0 to 757.
void ReorderableGrid::relayout()
{
    const int available =
        viewport()->width() - m_metrics.insets.left() - m_metrics.insets.right() - (m_columns - 1) * m_metrics.spacing;
    const int width = std::max(kMinTileWidth, available / m_columns);
    m_tile = QSize(width, int(std::lround(width / m_metrics.aspect)));
    const int tiles = m_count + lead();
    const int rows = (tiles + m_columns - 1) / m_columns;
    m_contentHeight = m_metrics.insets.top() + rows * m_tile.height() + std::max(0, rows - 1) * m_metrics.spacing +
                      m_metrics.insets.bottom();
    QScrollBar *bar = verticalScrollBar();
    m_relayingOut = true;
    bar->setPageStep(viewport()->height());
    bar->setRange(0, std::max(0, m_contentHeight - viewport()->height()));
    m_relayingOut = false;
}

// Dragging item 1 to place 3 shows items 2, 3, 1 at places 1 to 3; dragging item 3 to place 1
// shows 3, 1, 2 there. Places outside that span keep their own item.
int ReorderableGrid::displayPlace(int place) const
{
    // Which item shows at `place` while the dragged one would drop at m_to.
    if (!isDragging())
        return place;
    if (place == m_to)
        return m_from;
    if (m_from < m_to && place >= m_from && place < m_to)
        return place + 1;
    if (m_from > m_to && place > m_to && place <= m_from)
        return place - 1;
    return place;
}

void ReorderableGrid::place()
{
    const int scroll = verticalScrollBar()->value();
    const auto [top, bottom] = TileBand::of(*this);
    const int pitch = m_tile.height() + m_metrics.spacing;
    QList<Slot> wanted;
    if (pitch > 0 && m_count > 0) {
        // With a pitch of 449, no top inset, a viewport 600 high and scroll 1000, the band 700 to
        // 1900 gives rows 1 to 4.
        const int firstRow = std::max(0, (top - m_metrics.insets.top()) / pitch);
        const int lastRow = std::max(0, (bottom - m_metrics.insets.top()) / pitch);
        const int lastPlace = m_count - 1;
        for (int row = firstRow; row <= lastRow; ++row) {
            for (int column = 0; column < m_columns; ++column) {
                const int tile = row * m_columns + column;
                const int place = tile - lead();
                if (place < 0)
                    continue;
                if (place > lastPlace)
                    break;
                const int index = displayPlace(place);
                // Leaves the gap at m_to. The dragged card is added once after the loop, so it
                // keeps its widget even when that place scrolls out of the band, and its key is
                // not wanted twice.
                if (isDragging() && index == m_from)
                    continue; // it follows the pointer
                wanted.append({m_key(index), index, tileRect(tile).translated(0, -scroll)});
            }
        }
        if (isDragging())
            wanted.append({m_key(m_from), m_from, QRect(m_pointer - m_grab, m_tile)});
    }
    // m_bind runs for each wanted slot on every scroll step and drag move, also for cards that
    // keep their item, so it has to be cheap.
    m_cards.place(wanted, [this](QWidget *card, const Slot &slot) { m_bind(card, slot.index); });
    if (isDragging()) {
        if (QWidget *dragged = m_cards.tileFor(m_key(m_from)))
            dragged->raise();
    }
    // Outside the item branch, so the leading tile is placed in an empty list too. It scrolls with
    // the content.
    if (m_leading)
        m_leading->setGeometry(tileRect(0).translated(0, -scroll));
}

int ReorderableGrid::targetAt(const QPoint &viewportPos) const
{
    if (m_count <= 0)
        return -1;
    // The dragged card's centre decides, in content coordinates.
    const QPoint centre = viewportPos - m_grab + QPoint(m_tile.width() / 2, m_tile.height() / 2) +
                          QPoint(0, verticalScrollBar()->value());
    const int pitchX = m_tile.width() + m_metrics.spacing;
    const int pitchY = m_tile.height() + m_metrics.spacing;
    // Half the spacing is added so that columns part in the middle of a gap: at a pitch of 326, a
    // centre 300 past the inset gives 320 / 326 = 0, and 310 gives 330 / 326 = 1.
    const int column = std::clamp((centre.x() - m_metrics.insets.left() + m_metrics.spacing / 2) / std::max(1, pitchX),
                                  0, m_columns - 1);
    const int row = std::max(0, (centre.y() - m_metrics.insets.top() + m_metrics.spacing / 2) / std::max(1, pitchY));
    // Over the leading tile this is 0 - 1, clamped to place 0; past the last item it is the last
    // place.
    return std::clamp(row * m_columns + column - lead(), 0, m_count - 1);
}

void ReorderableGrid::beginDrag(int index, const QPoint &grabOffset)
{
    if (index < 0 || index >= m_count)
        return;
    m_from = m_to = index;
    m_dragKey = m_key(index);
    m_grab = grabOffset;
    // Where the card is now, so it does not jump when lifted.
    const int tile = index + lead();
    m_pointer = tileRect(tile).topLeft() - QPoint(0, verticalScrollBar()->value()) + grabOffset;
    place();
}

void ReorderableGrid::dragTo(const QPoint &viewportPos)
{
    if (!isDragging())
        return;
    m_pointer = viewportPos;
    m_to = targetAt(viewportPos);
    place();
    const int y = viewportPos.y();
    const bool nearEdge = y < kEdgeScrollZone || y > viewport()->height() - kEdgeScrollZone;
    // A running timer is left alone, so moves within the edge zone do not start its interval
    // again.
    if (nearEdge && !m_edgeTimer->isActive())
        m_edgeTimer->start(kEdgeTick);
    else if (!nearEdge)
        m_edgeTimer->stop();
}

void ReorderableGrid::endDrag()
{
    if (!isDragging())
        return;
    // The drag state is cleared before the signal, so a receiver may call sync() at once without
    // it looking for a dragged item. place() shows the list order again; the move itself is up to
    // the receiver.
    const int from = m_from;
    const int to = m_to;
    m_from = m_to = -1;
    m_edgeTimer->stop();
    place();
    Q_EMIT reordered(from, to);
}

void ReorderableGrid::cancelDrag()
{
    if (!isDragging())
        return;
    m_tracker->cancel();
    // Cleared before place(), since from sync() m_from may already lie beyond the new count.
    m_from = m_to = -1;
    m_edgeTimer->stop();
    place();
}

void ReorderableGrid::edgeScroll()
{
    if (!isDragging()) {
        m_edgeTimer->stop();
        return;
    }
    const int y = m_pointer.y();
    int step = 0;
    if (y < kEdgeScrollZone)
        step = -kEdgeScrollStep;
    else if (y > viewport()->height() - kEdgeScrollZone)
        step = kEdgeScrollStep;
    QScrollBar *bar = verticalScrollBar();
    const int before = bar->value();
    bar->setValue(before + step);
    // Stops outside the zones and when the bar is at its end. Otherwise the content has moved
    // under a pointer that may be still, so the target is worked out again.
    if (step == 0 || bar->value() == before) {
        m_edgeTimer->stop();
        return;
    }
    m_to = targetAt(m_pointer);
    place();
}

// The deltas are not needed: place() reads the bar's value and sets every position from it.
void ReorderableGrid::scrollContentsBy(int, int)
{
    place();
}

void ReorderableGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
    place();
}
