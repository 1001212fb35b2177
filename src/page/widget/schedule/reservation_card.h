#pragma once

#include "model/reservation.h"

#include <QWidget>

class QAbstractButton;
class QPushButton;

// One reservation of the list, painted: when it was made and its status, the
// client's name and number (with a copy button), the day, the slot, the
// package and the remark, and the answers it still takes ("拒绝" and "接受"
// while pending, "创建计划" once accepted without a plan). Everything the
// client typed is drawn as plain text.
class ReservationCard final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReservationCard)
public:
    explicit ReservationCard(QWidget *parent = nullptr);

    // The card's height for a reservation at a width: the same layout as drawn.
    [[nodiscard]] static int heightFor(const Reservation &r, int width);

    void setReservation(const Reservation &r);
    [[nodiscard]] const Reservation &reservation() const { return m_reservation; }
    // The lines as drawn, label and value ("服务时间：", "2024-03-05（周二）").
    [[nodiscard]] QList<std::pair<QString, QString>> lines() const;

    [[nodiscard]] QAbstractButton *copyButton() const { return m_copy; }
    [[nodiscard]] QPushButton *refuseButton() const { return m_refuse; }
    [[nodiscard]] QPushButton *acceptButton() const { return m_accept; }
    [[nodiscard]] QPushButton *createPlanButton() const { return m_create; }

signals:
    void copyRequested(const Reservation &r);
    void refuseRequested(const Reservation &r);
    void acceptRequested(const Reservation &r);
    void createPlanRequested(const Reservation &r);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeButtons();

    Reservation m_reservation;
    QAbstractButton *m_copy;
    QPushButton *m_refuse;
    QPushButton *m_accept;
    QPushButton *m_create;
};
