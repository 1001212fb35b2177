/*
 * Feeds the generic item list with pages of portfolios and creates new ones, leaving the outcome
 * to settleCreate.
 */
#include "controller/portfolio/portfolio_controller.h"

#include "service/create_lookup.h"
#include "service/portfolio_service.h"

QCoro::Task<RecordList<Portfolio>> PortfolioListTraits::page(qint64 catId, qint64 offset)
{
    return PortfolioService::getList(catId, offset);
}

PortfolioController::PortfolioController(QObject *view)
{
    setContext(view);
}

QCoro::Task<std::optional<Portfolio>> PortfolioController::createPortfolio(QString title, QString desc)
{
    QPointer<PortfolioController> self(this);
    // The category is read before the wait, so switching to another one meanwhile does not change
    // where the portfolio goes.
    Result<Portfolio> reply = co_await PortfolioService::create(title, desc, currentCategoryId());
    const QString failure = CreateLookups::failureText(reply, QStringLiteral("系统繁忙，请稍后再试"));
    // self.data() is null when the controller went during the request.
    co_return settleCreate(self.data(), std::move(reply), failure);
}
