/*
 * Connects the generic category controller to PortfolioCategoryService. The calls hand back the
 * service's task or result as it is; only createFailure makes a choice of its own.
 */
#include "controller/portfolio/portfolio_category_controller.h"

#include "service/create_lookup.h"
#include "service/catalog_service.h"

QCoro::Task<QList<PortfolioCategory>> PortfolioCategoryTraits::list()
{
    return PortfolioCategoryService::getList();
}

QCoro::Task<Result<PortfolioCategory>> PortfolioCategoryTraits::create(QString title)
{
    return PortfolioCategoryService::create(std::move(title));
}

// Gives a text just for a network failure and for kEarlierUnknownCode. Any other code yields
// nothing, so the caller has to judge the reply itself.
std::optional<QString> PortfolioCategoryTraits::createFailure(const Result<PortfolioCategory> &reply)
{
    if (reply.code != ResultCode::network && reply.code != CreateLookups::kEarlierUnknownCode)
        return std::nullopt;
    return CreateLookups::failureText(reply, reply.message);
}

QCoro::Task<std::optional<PortfolioCategory>> PortfolioCategoryTraits::update(qint64 id, QString title)
{
    return PortfolioCategoryService::update(id, std::move(title));
}

QCoro::Task<bool> PortfolioCategoryTraits::remove(qint64 id)
{
    return PortfolioCategoryService::remove(id);
}

QCoro::Task<bool> PortfolioCategoryTraits::reorder(qint64 oldId, qint64 newId)
{
    return PortfolioCategoryService::reorder(oldId, newId);
}
