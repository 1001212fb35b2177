/*
 * Declares the two paged footprint reads, which share one page size.
 */
#pragma once

#include "model/user_footprint.h"
#include "service/base_service.h"

#include <QList>

// The showcase's visitor log.
class UserFootprintService final : public BaseService
{
public:
    // Sent as the limit of both requests.
    static constexpr int kPageSize = 20;

    static QCoro::Task<QList<UserFootprint>> getList(qint64 offset);
    static QCoro::Task<QList<UserFootprint>> getListByUser(qint64 uid, qint64 offset);
};
