#include "controller/portfolio/portfolio_controller.h"

#include "service/create_lookup.h"
#include "service/catalog_service.h"
#include "service/portfolio_service.h"

QCoro::Task<QList<PortfolioCategory>> PortfolioListTraits::categories()
{
    return PortfolioCategoryService::getList();
}

QCoro::Task<qint64> PortfolioListTraits::count()
{
    return PortfolioService::getCount();
}

QCoro::Task<RecordList<Portfolio>> PortfolioListTraits::page(qint64 catId, qint64 offset)
{
    return PortfolioService::getList(catId, offset);
}

QCoro::Task<std::optional<Portfolio>> PortfolioListTraits::info(qint64 id)
{
    return PortfolioService::getInfo(id);
}

QCoro::Task<bool> PortfolioListTraits::reorderCall(qint64 oldId, qint64 newId)
{
    return PortfolioService::reorder(oldId, newId);
}

PortfolioController::PortfolioController(QObject *view)
{
    setContext(view);
}

QCoro::Task<std::optional<Portfolio>> PortfolioController::createPortfolio(QString title, QString desc)
{
    QPointer<PortfolioController> self(this);
    Result<Portfolio> reply = co_await PortfolioService::create(title, desc, currentCategoryId());
    if (!self || self->isClosed())
        co_return std::move(reply.data);
    if (!reply.isOk()) {
        if (self->isMounted())
            self->shell().notify(self->context(),
                                 {.title = CreateLookups::failureText(reply, QStringLiteral("系统繁忙，请稍后再试"))});
        co_return std::nullopt;
    }
    // Made, also when the record could not be read: the list shows it.
    self->countCreated();
    co_return std::move(reply.data);
}
