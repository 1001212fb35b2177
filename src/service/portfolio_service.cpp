/*
 * Builds the settings body of a portfolio and sends the requests that only portfolios have.
 * PortfolioSettingForm::toBody sends nothing itself. PortfolioService lists by category, updates
 * and sets the cover with single requests, while create also gives CreateLookups a way to search
 * the category's list for a portfolio whose answer was lost.
 */
#include "service/portfolio_service.h"

#include "service/create_lookup.h"

QJsonObject PortfolioSettingForm::toBody() const
{
    // The switches go out as the numbers 1 and 0, not as JSON booleans.
    QJsonObject body{
        {QStringLiteral("id"), id},
        {QStringLiteral("watermarkCheck"), watermarkCheck ? 1 : 0},
        {QStringLiteral("captureCheck"), captureCheck ? 1 : 0},
        {QStringLiteral("publicCheck"), publicCheck ? 1 : 0},
        {QStringLiteral("downEnable"), downEnable ? 1 : 0},
        {QStringLiteral("displayMode"), displayMode},
    };
    if (categoryId)
        body.insert(QStringLiteral("categoryId"), *categoryId);
    // The watermark details are sent only with the watermark on. A default form gives six keys;
    // switching the watermark on adds type 1 and opacity 30, which makes eight, and a picture key
    // only when there is one.
    if (watermarkCheck) {
        body.insert(QStringLiteral("watermarkType"), watermarkType);
        body.insert(QStringLiteral("watermarkOpacity"), watermarkOpacity);
        if (watermark)
            body.insert(QStringLiteral("watermark"), *watermark);
    }
    return body;
}

QCoro::Task<RecordList<Portfolio>> PortfolioService::getList(qint64 catId, qint64 offset)
{
    const Query query{
        {QStringLiteral("catId"), catId}, {QStringLiteral("offset"), offset}, {QStringLiteral("limit"), kPageSize}};
    const QJsonObject reply = co_await getData(QStringLiteral("/portfolio/list"), query);
    co_return Reduce::list<Portfolio>(reply);
}

QCoro::Task<Result<Portfolio>> PortfolioService::create(QString title, QString desc, qint64 catId)
{
    QJsonObject body{
        {QStringLiteral("title"), title}, {QStringLiteral("desc"), desc}, {QStringLiteral("catId"), catId}};
    CreateLookup<Portfolio> lookup;
    // Searches the category the portfolio is created in, with the same query as getList; another
    // category here would miss it.
    lookup.page = [catId](qint64 offset) {
        const Query query{
            {QStringLiteral("catId"), catId}, {QStringLiteral("offset"), offset}, {QStringLiteral("limit"), kPageSize}};
        return CreateLookups::listPage<Portfolio>(QStringLiteral("/portfolio/list"), query);
    };
    // Must equal the "limit" in the query above, so that a full page can be told from a short one.
    lookup.pageSize = kPageSize;
    // Title and description both have to match, since a category may hold several portfolios of
    // one title. A portfolio without a description is compared as having an empty one.
    lookup.isAsSent = [title, desc](const Portfolio &p) {
        return CreateLookups::sameText(p.title, title) && CreateLookups::sameText(p.desc.value_or(QString()), desc);
    };
    return CreateLookups::create(QStringLiteral("/portfolio/create"), std::move(body), std::move(lookup));
}

QCoro::Task<std::optional<Portfolio>> PortfolioService::update(qint64 id, QString title, QString desc)
{
    const QJsonObject body{
        {QStringLiteral("id"), id}, {QStringLiteral("title"), title}, {QStringLiteral("desc"), desc}};
    const QJsonObject reply = co_await postData(QStringLiteral("/portfolio/update"), body);
    co_return Reduce::record<Portfolio>(reply);
}

QCoro::Task<bool> PortfolioService::setCover(qint64 pid, QString cover)
{
    const QJsonObject body{{QStringLiteral("pid"), pid}, {QStringLiteral("cover"), cover}};
    const QJsonObject reply = co_await postData(QStringLiteral("/portfolio/cover/set"), body);
    co_return Reduce::success(reply);
}
