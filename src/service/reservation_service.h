#pragma once

#include "model/reservation.h"
#include "service/base_service.h"

#include <QList>

// Reservations clients make in the mini-program.
class ReservationService final : public BaseService
{
public:
    static constexpr int kPageSize = 20;

    // Reservations waiting to be handled (status 0).
    static QCoro::Task<qint64> getCount();
    static QCoro::Task<RecordList<Reservation>> getList(qint64 status, qint64 offset);
    static QCoro::Task<std::optional<Reservation>> getInfo(qint64 id);
    // status 1 accepts, 2 refuses.
    static QCoro::Task<Result<bool>> handle(qint64 id, qint64 status);
};
