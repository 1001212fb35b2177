/*
 * Lists, creates, renames, deletes and reorders the categories of portfolios. Create is the one
 * with more than a single request behind it: it hands CreateLookups the means to find the new
 * category in the list if the answer is lost.
 */
#include "service/portfolio_category_service.h"

#include "service/create_lookup.h"

QCoro::Task<QList<PortfolioCategory>> PortfolioCategoryService::getList()
{
    const QJsonObject reply = co_await getData(QStringLiteral("/portfolio/category/list"));
    co_return Reduce::list<PortfolioCategory>(reply);
}

QCoro::Task<Result<PortfolioCategory>> PortfolioCategoryService::create(QString title)
{
    QJsonObject body{{QStringLiteral("title"), title}};
    CreateLookup<PortfolioCategory> lookup;
    // The offset is ignored because the category list is requested without paging, as in getList.
    lookup.page = [](qint64) {
        return CreateLookups::listPage<PortfolioCategory>(QStringLiteral("/portfolio/category/list"), {});
    };
    // The title is captured by copy: this function returns the task without awaiting it, so its
    // own parameter is gone while the lookup may still be needed.
    lookup.isAsSent = [title](const PortfolioCategory &c) { return CreateLookups::sameText(c.title, title); };
    return CreateLookups::create(QStringLiteral("/portfolio/category/create"), std::move(body), std::move(lookup));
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
    // The two ids are all that describes the move; the caller gets a flag and not the new order.
    const QJsonObject body{{QStringLiteral("oldId"), oldId}, {QStringLiteral("newId"), newId}};
    const QJsonObject reply = co_await postData(QStringLiteral("/portfolio/category/reorder"), body);
    co_return Reduce::flag(reply);
}
