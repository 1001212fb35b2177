/*
 * Serves a paged portfolio list and a total that can be reloaded while earlier requests are still
 * waiting. Each reload raises a generation number before it awaits and applies its answer only if
 * that number still stands, so the latest reload wins whatever order the replies arrive in. The
 * list and the count have separate numbers, since either may be reloaded without the other. Bus
 * events start the same reloads from onInit() until onClose().
 */
#include "controller/photog/photog_controller.h"

#include "service/create_lookup.h"
#include "service/portfolio_service.h"

PhotogController::PhotogController(QObject *page)
{
    setContext(page);
}

void PhotogController::onInit()
{
    loadCount();
    loadPortfolioList();
    QPointer<PhotogController> self(this);
    const auto reload = [self](const QVariant &) {
        if (self)
            self->loadPortfolioList();
    };
    m_portfolioUpdated = EventBus::listener(reload);
    // A deletion (a card's menu, here or in the list pane) changes the count in the header too.
    m_portfolioDeleted = EventBus::listener([self](const QVariant &) {
        if (!self)
            return;
        self->loadCount();
        self->loadPortfolioList();
    });
    bus().on(Events::portfolioUpdated, m_portfolioUpdated);
    bus().on(Events::portfolioDeleted, m_portfolioDeleted);
}

void PhotogController::onClose()
{
    bus().off(Events::portfolioUpdated, m_portfolioUpdated);
    bus().off(Events::portfolioDeleted, m_portfolioDeleted);
}

QCoro::Task<> PhotogController::loadPortfolioList()
{
    QPointer<PhotogController> self(this);
    const quint64 generation = ++m_generation;
    QList<Portfolio> page = co_await PortfolioService::getList(0, 0);
    if (!self || generation != m_generation)
        co_return;
    // A full page of 20 is taken to mean more may follow. With exactly 20 portfolios the next
    // loadMore() gets an empty page, and 0 >= 20 ends the list.
    m_hasMore = page.size() >= kPageSize;
    m_list = std::move(page);
    // A loadMore() overtaken by this reload returns without touching the flag, so it must be
    // cleared here or paging would stay blocked.
    m_loadingMore = false;
    update();
}

QCoro::Task<> PhotogController::loadMore()
{
    if (m_loadingMore || !m_hasMore)
        co_return;
    QPointer<PhotogController> self(this);
    // Read, not raised: a further page gives way to a reload but never cancels one.
    const quint64 generation = m_generation;
    m_loadingMore = true;
    QList<Portfolio> page = co_await PortfolioService::getList(0, m_list.size());
    if (!self || generation != m_generation)
        co_return;
    m_hasMore = page.size() >= kPageSize;
    m_list.append(std::move(page));
    m_loadingMore = false;
    update();
}

QCoro::Task<> PhotogController::loadCount()
{
    QPointer<PhotogController> self(this);
    const quint64 generation = ++m_countGeneration;
    const qint64 count = co_await PortfolioService::getCount();
    if (!self || generation != m_countGeneration)
        co_return; // a later count owns the figure
    m_count = count;
    update();
}

QCoro::Task<std::optional<Portfolio>> PhotogController::createPortfolio()
{
    // Trimming serves only this test; the title is sent as typed.
    if (m_title.trimmed().isEmpty()) {
        shell().notify(context(), {.title = kTitleMissing});
        co_return std::nullopt;
    }
    QPointer<PhotogController> self(this);
    Result<Portfolio> reply = co_await PortfolioService::create(m_title, m_desc, 0);
    if (!self)
        co_return std::move(reply.data);
    if (!reply.isOk()) {
        if (isMounted())
            shell().notify(context(), {.title = CreateLookups::failureText(reply, kCreateFailed)});
        co_return std::nullopt;
    }
    // Cleared only on success, so a refused creation leaves the texts for another try.
    m_title.clear();
    m_desc.clear();
    loadCount();
    loadPortfolioList();
    co_return std::move(reply.data);
}
