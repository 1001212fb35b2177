#include "service/portfolio_category_service.h"

QCoro::Task<QList<PortfolioCategory>> PortfolioCategoryService::getList()
{
    const QJsonObject reply = co_await getData(QStringLiteral("/portfolio/category/list"));
    co_return Reduce::list<PortfolioCategory>(reply);
}

QCoro::Task<std::optional<PortfolioCategory>> PortfolioCategoryService::create(QString title)
{
    const QJsonObject body{{QStringLiteral("title"), title}};
    const QJsonObject reply = co_await postData(QStringLiteral("/portfolio/category/create"), body);
    co_return Reduce::record<PortfolioCategory>(reply);
}

QCoro::Task<std::optional<PortfolioCategory>> PortfolioCategoryService::update(qint64 id, QString title)
{
    const QJsonObject body{{QStringLiteral("id"), id}, {QStringLiteral("title"), title}};
    const QJsonObject reply = co_await postData(QStringLiteral("/portfolio/category/update"), body);
    co_return Reduce::record<PortfolioCategory>(reply);
}

QCoro::Task<bool> PortfolioCategoryService::remove(qint64 id)
{
    const QJsonObject body{{QStringLiteral("id"), id}};
    const QJsonObject reply = co_await postData(QStringLiteral("/portfolio/category/remove"), body);
    co_return Reduce::flag(reply);
}

QCoro::Task<bool> PortfolioCategoryService::reorder(qint64 oldId, qint64 newId)
{
    const QJsonObject body{{QStringLiteral("oldId"), oldId}, {QStringLiteral("newId"), newId}};
    const QJsonObject reply = co_await postData(QStringLiteral("/portfolio/category/reorder"), body);
    co_return Reduce::flag(reply);
}
