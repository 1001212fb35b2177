#pragma once

#include "model/reservation.h"

#include <QCoroTask>
#include <QWidget>

class QComboBox;
class QLabel;
class QStackedLayout;
class ReservationCard;
class ReservationListController;
class ReservationMasonry;

// "预约订单": the clients' reservations of one status at a time, in two
// columns, a page of 20 more each time the grid is scrolled to its end. A
// pending reservation is accepted (and made into a plan at once) or refused;
// an accepted one without a plan gets its plan later. Each handled
// reservation reloads the list and announces "reservationHandled".
class ReservationListDialog final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReservationListDialog)
public:
    explicit ReservationListDialog(QWidget *parent = nullptr);
    ~ReservationListDialog() override;

    static void open();

    [[nodiscard]] ReservationListController *controller() const { return m_controller; }
    [[nodiscard]] ReservationMasonry *grid() const { return m_grid; }
    [[nodiscard]] QComboBox *statusBox() const { return m_status; }
    // The text shown instead of the grid, empty while the grid shows.
    [[nodiscard]] QString emptyText() const;

    QCoro::Task<> accept(Reservation r);
    QCoro::Task<> refuse(Reservation r);
    QCoro::Task<> createPlan(Reservation r);
    void copy(const Reservation &r);

private:
    void refresh();
    void connectCard(ReservationCard *card);

    ReservationListController *m_controller;
    QComboBox *m_status;
    QStackedLayout *m_stack;
    QWidget *m_ring;
    QLabel *m_empty;
    ReservationMasonry *m_grid;
};
