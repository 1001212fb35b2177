#pragma once

#include "controller/controller.h"
#include "model/reservation.h"

#include <QCoroTask>
#include <QList>

// The reservation list's state: the status shown, the reservations loaded so
// far and the two loading flags. A reload (another status, a handled
// reservation) supersedes pages still on their way: their answers are dropped.
class ReservationListController final : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReservationListController)
public:
    explicit ReservationListController(QObject *parent = nullptr);

    // "待处理", "已接受", "已拒绝"; the last for any other status.
    [[nodiscard]] static QString statusText(qint64 status);
    // "暂无需要处理的预约", "暂无已接受的预约", "暂无已拒绝的预约".
    [[nodiscard]] static QString emptyText(qint64 status);
    // A card's lines: "2024-03-05（周二）" or "暂不确定时间"; "09:00 - 12:00";
    // "婚纱照｜￥1280"; the copied "name  mobile".
    [[nodiscard]] static QString serviceTimeText(const Reservation &r);
    [[nodiscard]] static QString slotText(const OpenTime &slot);
    [[nodiscard]] static QString comboText(const ComboSimple &combo);
    [[nodiscard]] static QString copyText(const Reservation &r);

    [[nodiscard]] qint64 selectedStatus() const { return m_status; }
    [[nodiscard]] const QList<Reservation> &reservations() const { return m_reservations; }
    [[nodiscard]] bool isLoading() const { return m_loading; }
    [[nodiscard]] bool isLoadingMore() const { return m_loadingMore; }

    // Shows another status from its first page.
    void setStatus(qint64 status);
    // The first page of the status shown.
    QCoro::Task<> loadData();
    // The next page, whatever the last one held; one at a time.
    QCoro::Task<> loadMore();
    // The grid scrolled: at its end (and scrolled at all) the next page loads.
    void onScroll(int value, int maximum);

signals:
    // A page was appended from this index on (a reload emits changed()).
    void appended(qsizetype from);

private:
    qint64 m_status = 0;
    QList<Reservation> m_reservations;
    qint64 m_leftOut = 0; // reservations the service sent that could not be read
    bool m_loading = true;
    bool m_loadingMore = false;
    quint64 m_generation = 0;
};
