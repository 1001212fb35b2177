/*
 * Loads, edits and saves one portfolio for its page, and keeps the column slider's position from
 * one page to the next. onInit() subscribes to portfolioUpdated and starts the first load; a
 * successful updatePortfolio() emits that same event, so the controller's own listener fetches the
 * record again. A load that is still current refills the editor texts from the record. Slider
 * moves go out as an event and into KvStore, where onReady() finds them.
 */
#include "controller/portfolio/portfolio_detail_controller.h"

#include "controller/catalog/item_list_controller.h"
#include "platform/kv_store.h"
#include "service/portfolio_service.h"
#include "utils/clamped_int.h"

#include <algorithm>

PortfolioDetailController::PortfolioDetailController(QObject *context, Portfolio portfolio)
    : m_portfolio(std::move(portfolio))
{
    setContext(context);
}

void PortfolioDetailController::setSettingChanged(bool changed)
{
    if (changed == m_settingChanged)
        return;
    m_settingChanged = changed;
    update();
}

void PortfolioDetailController::onInit()
{
    QPointer<PortfolioDetailController> self(this);
    // The event carries the id of whichever portfolio changed, so other ids are ignored. The
    // listener is kept in a member because onClose() needs the same one for off().
    m_portfolioUpdatedCallback = EventBus::listener([self](const QVariant &v) {
        if (self && !self->isClosed() && itemEventId(v) == self->id())
            self->loadPortfolio();
    });
    bus().on(Events::portfolioUpdated, m_portfolioUpdatedCallback);
    loadPortfolio();
}

void PortfolioDetailController::onReady()
{
    const KvStore &store = KvStore::instance();
    // With nothing stored, the slider stays at 50 and no event goes out.
    if (!store.contains(kSliderKey))
        return;
    m_sliderPosition = clampedInt(store.number(kSliderKey, kDefaultPosition), 0, 100);
    update();
    bus().emit(Events::portColumnNumChanged, QVariantMap{{QStringLiteral("position"), m_sliderPosition}});
}

void PortfolioDetailController::onClose()
{
    bus().off(Events::portfolioUpdated, m_portfolioUpdatedCallback);
    m_titleText.clear();
    m_descText.clear();
    // A load still out now holds an old generation, so its answer is dropped.
    ++m_generation;
}

void PortfolioDetailController::takeTexts()
{
    m_titleText = m_portfolio.title;
    m_descText = m_portfolio.desc.value_or(QString());
}

QCoro::Task<> PortfolioDetailController::loadPortfolio()
{
    QPointer<PortfolioDetailController> self(this);
    // The latest load wins: an event may start one while another is out.
    const quint64 generation = ++m_generation;
    const std::optional<Portfolio> loaded = co_await PortfolioService::getInfo(m_portfolio.id);
    if (!self || self->isClosed() || generation != self->m_generation)
        co_return;
    if (loaded)
        self->m_portfolio = *loaded;
    // Runs after a failed load too, which puts the texts back to the record already held.
    self->takeTexts();
    self->update();
}

void PortfolioDetailController::changeSliderPosition(int position)
{
    m_sliderPosition = std::clamp(position, 0, 100);
    update();
    bus().emit(Events::portColumnNumChanged, QVariantMap{{QStringLiteral("position"), m_sliderPosition}});
    KvStore::instance().setValue(kSliderKey, m_sliderPosition);
}

// A positive delta lowers the position, any other raises it: 50 becomes 33 or 67, and 90 + 17 =
// 107 is cut to 100.
int PortfolioDetailController::wheelPosition(int current, int deltaY)
{
    return deltaY > 0 ? std::max(current - kWheelStep, 0) : std::min(current + kWheelStep, 100);
}

QCoro::Task<bool> PortfolioDetailController::updatePortfolio()
{
    if (m_titleText.trimmed().isEmpty()) {
        shell().notify(context(), {.title = QStringLiteral("请输入作品名称")});
        co_return false;
    }
    QPointer<PortfolioDetailController> self(this);
    // Copied before the wait, so the record gets the texts that were sent even if the boxes change
    // meanwhile.
    const QString title = m_titleText;
    const QString desc = m_descText;
    const qint64 id = m_portfolio.id;
    const std::optional<Portfolio> updated = co_await PortfolioService::update(id, title, desc);
    if (!self || self->isClosed())
        co_return updated.has_value();
    if (!updated) {
        if (self->isMounted())
            self->shell().notify(self->context(), {.title = QStringLiteral("系统繁忙，请稍后再试")});
        co_return false;
    }
    self->m_portfolio.title = title;
    self->m_portfolio.desc = desc;
    self->update();
    bus().emit(Events::portfolioUpdated, id);
    co_return true;
}
