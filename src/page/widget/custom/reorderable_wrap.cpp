/*
 * Lays out widgets of different widths in wrapping rows and lets the user drag one to another
 * place. layoutFor() is the one source of positions: heightForWidth() measures with it, arrange()
 * places with it and dragTo() looks for the nearest slot in it. During a drag m_items keeps its
 * order and displayOrder() derives the shown one from m_from and m_to. endDrag() only reports the
 * move, so the new order lasts once the owner passes it to setItems().
 */
#include "page/widget/custom/reorderable_wrap.h"

#include "page/widget/custom/drag_tracker.h"

#include <limits>

ReorderableWrap::ReorderableWrap(QWidget *parent)
    : QWidget(parent)
    , m_tracker(new DragTracker(this))
{
    setObjectName(QStringLiteral("reorderableWrap"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(m_tracker, &DragTracker::started, this, [this](QWidget *item, const QPoint &) {
        const int index = int(m_items.indexOf(item));
        if (index < 0) {
            m_tracker->cancel();
            return;
        }
        beginDrag(index, m_tracker->grabOffset());
    });
    connect(m_tracker, &DragTracker::moved, this, [this](const QPoint &global) { dragTo(mapFromGlobal(global)); });
    connect(m_tracker, &DragTracker::finished, this, [this](const QPoint &) { endDrag(); });
}

void ReorderableWrap::setSpacing(int horizontal, int vertical)
{
    m_hSpacing = horizontal;
    m_vSpacing = vertical;
    updateGeometry();
    arrange();
}

void ReorderableWrap::setItems(const QList<QWidget *> &items)
{
    // m_from is an index into the old list, so the drag ends, unreported, before the list is
    // replaced.
    if (isDragging()) {
        m_tracker->cancel();
        m_from = m_to = -1;
    }
    for (QWidget *old : std::as_const(m_items)) {
        // Widgets that are also in the new list are kept and reused.
        if (!items.contains(old))
            old->deleteLater();
    }
    m_items = items;
    for (QWidget *item : std::as_const(m_items)) {
        item->setParent(this);
        m_tracker->watch(item);
        item->show();
    }
    updateGeometry();
    arrange();
}

// At width 200 and spacing 10, items 90, 90 and 60 wide and 30 high go to x = 0 and x = 100 in the
// first row; the third would end at 260, so it wraps to y = 40. The x > 0 test keeps an item wider
// than the whole row from leaving an empty row above it.
QList<QRect> ReorderableWrap::layoutFor(const QList<QWidget *> &order, int width) const
{
    QList<QRect> rects;
    rects.reserve(order.size());
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (const QWidget *item : order) {
        const QSize size = item->sizeHint();
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += rowHeight + m_vSpacing;
            rowHeight = 0;
        }
        rects.append(QRect(QPoint(x, y), size));
        x += size.width() + m_hSpacing;
        rowHeight = std::max(rowHeight, size.height());
    }
    return rects;
}

int ReorderableWrap::heightForWidth(int width) const
{
    int bottom = 0;
    for (const QRect &r : layoutFor(m_items, width))
        bottom = std::max(bottom, r.bottom() + 1);
    return bottom;
}

QSize ReorderableWrap::sizeHint() const
{
    const int w = std::max(width(), 200);
    return {w, heightForWidth(w)};
}

QSize ReorderableWrap::minimumSizeHint() const
{
    int w = 0;
    for (const QWidget *item : m_items)
        w = std::max(w, item->sizeHint().width());
    return {w, 0};
}

QList<QWidget *> ReorderableWrap::displayOrder() const
{
    QList<QWidget *> order = m_items;
    // With A, B, C, D, moving 0 to 2 shows B, C, A, D, the same meaning (from, to) has in
    // dropped().
    if (isDragging())
        order.move(m_from, m_to);
    return order;
}

void ReorderableWrap::arrange()
{
    const QList<QWidget *> order = displayOrder();
    const QList<QRect> rects = layoutFor(order, width());
    for (qsizetype i = 0; i < order.size(); ++i) {
        // Its slot stays open as the gap while the widget itself goes to the pointer below.
        if (isDragging() && order.at(i) == m_items.at(m_from))
            continue;
        order.at(i)->setGeometry(rects.at(i));
    }
    if (isDragging()) {
        QWidget *dragged = m_items.at(m_from);
        dragged->setGeometry(QRect(m_pointer - m_grab, dragged->sizeHint()));
        dragged->raise();
    }
}

void ReorderableWrap::beginDrag(int index, const QPoint &grabOffset)
{
    if (index < 0 || index >= m_items.size())
        return;
    m_from = m_to = index;
    m_grab = grabOffset;
    m_pointer = m_items.at(index)->pos() + grabOffset;
    arrange();
}

// Slots are measured in list order, which m_to does not alter; in the shown order they would shift
// with each new target, and a still pointer could flip between two places. Example: slots 90 wide
// at x = 0 and 100 have centres 44 and 144, so the first item moved right by 60 has its centre at
// 104 and takes place 1.
void ReorderableWrap::dragTo(const QPoint &pos)
{
    if (!isDragging())
        return;
    m_pointer = pos;
    // The place whose slot (with the others where they stand without the
    // dragged one moved) lies nearest to the dragged item's centre.
    const QList<QRect> rects = layoutFor(m_items, width());
    const QPoint centre = pos - m_grab + QRect(QPoint(), m_items.at(m_from)->sizeHint()).center();
    qint64 best = std::numeric_limits<qint64>::max();
    for (int i = 0; i < rects.size(); ++i) {
        const QPoint d = rects.at(i).center() - centre;
        const qint64 distance = qint64(d.x()) * d.x() + qint64(d.y()) * d.y();
        // Strictly less, so of two equally near slots the earlier one wins.
        if (distance < best) {
            best = distance;
            m_to = i;
        }
    }
    arrange();
}

void ReorderableWrap::endDrag()
{
    if (!isDragging())
        return;
    const int from = m_from;
    const int to = m_to;
    // Cleared before the signal, so a receiver can call setItems() without ending a drag there.
    m_from = m_to = -1;
    arrange();
    Q_EMIT dropped(from, to);
}

void ReorderableWrap::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}
