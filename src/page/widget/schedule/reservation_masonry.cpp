/*
 * Places every reservation as a rectangle in content coordinates and keeps card widgets only for
 * those near the viewport. placeFrom() computes the rectangles and the scroll range, then
 * showVisible() matches the widgets to the scroll position, so placing has to come first. Both
 * work on m_items, m_rects and m_columnBottom, while m_shown maps list indexes to live cards and
 * m_spare holds hidden ones for reuse.
 */
#include "page/widget/schedule/reservation_masonry.h"

#include "page/widget/schedule/reservation_card.h"

#include <QResizeEvent>
#include <QScrollBar>

ReservationMasonry::ReservationMasonry(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("reservationMasonry"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QAbstractScrollArea { background: transparent; }"));
    verticalScrollBar()->setSingleStep(30);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) { Q_EMIT scrolled(value, verticalScrollBar()->maximum()); });
}

int ReservationMasonry::columnWidth() const
{
    // A 620 wide viewport gives (620 - 20) / 2 = 300. The floor of 1 keeps the width positive
    // while the viewport is narrower than the gap.
    return std::max(1, (viewport()->width() - kGap) / 2);
}

int ReservationMasonry::contentHeight() const
{
    return std::max(m_columnBottom[0], m_columnBottom[1]);
}

void ReservationMasonry::setReservations(const QList<Reservation> &list)
{
    m_items = list;
    m_rects.clear();
    m_columnBottom[0] = m_columnBottom[1] = 0;
    // The indexes in m_shown belong to the old list, so all cards become spares. Each one then
    // gets setReservation() again when reused, even if the reloaded list has the same ids.
    for (ReservationCard *card : std::as_const(m_shown)) {
        card->hide();
        m_spare << card;
    }
    m_shown.clear();
    placeFrom(0);
    verticalScrollBar()->setValue(0);
    // setValue(0) signals nothing when the bar is already at 0, so the cards are filled in
    // explicitly.
    showVisible();
}

// `list` is the whole list, not just the new page. `from` must equal the number already placed,
// because the column bottoms carry on from there.
void ReservationMasonry::append(const QList<Reservation> &list, qsizetype from)
{
    m_items = list;
    placeFrom(from);
    showVisible();
}

void ReservationMasonry::placeFrom(qsizetype from)
{
    const int width = columnWidth();
    m_rects.resize(from);
    for (qsizetype i = from; i < m_items.size(); ++i) {
        // Ties go left. With width 300 and heights 100, 150, 80: the first goes left at 0, the
        // second right at 0, the third left at 100 + 20 = 120, ending at 200.
        const int column = m_columnBottom[1] < m_columnBottom[0] ? 1 : 0;
        const int top = m_columnBottom[column] == 0 ? 0 : m_columnBottom[column] + kGap;
        const int height = ReservationCard::heightFor(m_items.at(i), width);
        m_rects.append(QRect(column * (width + kGap), top, width, height));
        m_columnBottom[column] = top + height;
    }
    // Runs after all rectangles exist, since a shrinking range can move the scroll value and so
    // call showVisible() at once.
    updateScrollRange();
}

void ReservationMasonry::updateScrollRange()
{
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, contentHeight() - viewport()->height()));
}

void ReservationMasonry::showVisible()
{
    const int top = verticalScrollBar()->value();
    const int h = viewport()->height();
    // One viewport height above and below the visible part: at scroll 1000 with height 600 the
    // band covers 400 to 2200.
    const QRect band(0, top - h, viewport()->width(), 3 * h);
    // Cards that left the band go back to the spares.
    for (auto it = m_shown.begin(); it != m_shown.end();) {
        if (it.key() >= m_rects.size() || !m_rects.at(it.key()).intersects(band)) {
            it.value()->hide();
            m_spare << it.value();
            it = m_shown.erase(it);
        } else {
            ++it;
        }
    }
    for (qsizetype i = 0; i < m_rects.size(); ++i) {
        const QRect &r = m_rects.at(i);
        if (!r.intersects(band))
            continue;
        ReservationCard *card = m_shown.value(i);
        if (!card) {
            const bool fresh = m_spare.isEmpty();
            card = fresh ? new ReservationCard(viewport()) : m_spare.takeLast();
            // Emitted once per widget, not per reuse, so a listener's connections don't pile up.
            // The card has no reservation yet at this point.
            if (fresh)
                Q_EMIT cardCreated(card);
            m_shown.insert(i, card);
            card->setReservation(m_items.at(i));
        } else if (card->reservation().id != m_items.at(i).id) {
            card->setReservation(m_items.at(i));
        }
        card->setGeometry(r.translated(0, -top));
        card->show();
    }
}

QList<ReservationCard *> ReservationMasonry::cards() const
{
    QList<qsizetype> keys = m_shown.keys();
    // QHash keeps no order, so sorting the indexes restores list order.
    std::sort(keys.begin(), keys.end());
    QList<ReservationCard *> out;
    for (qsizetype k : keys)
        out << m_shown.value(k);
    return out;
}

// Finds only reservations that have a live card; one outside the band gives nullptr even though it
// is in the list.
ReservationCard *ReservationMasonry::cardFor(qint64 reservationId) const
{
    for (ReservationCard *card : m_shown) {
        if (card->reservation().id == reservationId)
            return card;
    }
    return nullptr;
}

void ReservationMasonry::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Card heights depend on the column width, so a new width places everything again from empty
    // columns. A change of height alone only affects the scroll range and the band.
    if (m_width != viewport()->width()) {
        m_width = viewport()->width();
        m_columnBottom[0] = m_columnBottom[1] = 0;
        placeFrom(0);
    } else {
        updateScrollRange();
    }
    showVisible();
}

void ReservationMasonry::scrollContentsBy(int, int)
{
    // The deltas aren't needed: cards are positioned from the scroll bar's value.
    showVisible();
}
