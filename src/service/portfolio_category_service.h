#pragma once

#include "model/portfolio.h"
#include "service/base_service.h"

#include <QList>

// Categories of portfolios.
class PortfolioCategoryService final : public BaseService
{
public:
    static QCoro::Task<QList<PortfolioCategory>> getList();
    // Sent once; an answer lost on the way is settled by the list
    // (CreateLookups). The whole envelope, so that a lost answer reads as one.
    static QCoro::Task<Result<PortfolioCategory>> create(QString title);
    static QCoro::Task<std::optional<PortfolioCategory>> update(qint64 id, QString title);
    static QCoro::Task<bool> remove(qint64 id);
    static QCoro::Task<bool> reorder(qint64 oldId, qint64 newId);
};
