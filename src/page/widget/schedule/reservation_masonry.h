#pragma once

#include "model/reservation.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>

class ReservationCard;

// The reservation cards in two columns, 20 apart both ways, each card going
// under the shorter column. Only the cards in view (and a screen around it)
// exist as widgets: positions come from the cards' computed heights, so a
// list of thousands appends a page at the cost of that page.
class ReservationMasonry final : public QAbstractScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReservationMasonry)
public:
    static constexpr int kGap = 20;

    explicit ReservationMasonry(QWidget *parent = nullptr);

    // Shows these reservations from the top.
    void setReservations(const QList<Reservation> &list);
    // Places the reservations from `from` on, keeping the rest where they are.
    void append(const QList<Reservation> &list, qsizetype from);

    [[nodiscard]] qsizetype count() const { return m_items.size(); }
    // The cards that exist now, in list order.
    [[nodiscard]] QList<ReservationCard *> cards() const;
    [[nodiscard]] ReservationCard *cardFor(qint64 reservationId) const;
    [[nodiscard]] QRect itemRect(qsizetype index) const { return m_rects.value(index); }
    [[nodiscard]] int contentHeight() const;

signals:
    // The scroll position changed (value, maximum).
    void scrolled(int value, int maximum);
    void cardCreated(ReservationCard *card);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    [[nodiscard]] int columnWidth() const;
    void placeFrom(qsizetype from);
    void updateScrollRange();
    void showVisible();

    QList<Reservation> m_items;
    QList<QRect> m_rects;
    int m_columnBottom[2] = {0, 0};
    int m_width = 0;
    QHash<qsizetype, ReservationCard *> m_shown;
    QList<ReservationCard *> m_spare;
};
