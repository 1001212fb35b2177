/*
 * Loads the categories, then the first page of the current one, and appends further pages as the
 * grid reports its end. The chosen works live in m_selection, apart from the loaded pages, so they
 * survive a change of category. Loading and clicking both end in refresh(), which updates the
 * footer and the tiles. The loads are coroutines: after a wait they check that the dialog still
 * exists and that m_generation has not moved on.
 */
#include "page/widget/photog/select_portfolio_dialog.h"

#include "controller/controller.h"
#include "controller/home_controller.h"
#include "event_bus.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/drop_down.h"
#include "page/widget/custom/virtual_grid.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/photog/portfolio_pick_tile.h"
#include "service/catalog_service.h"
#include "service/portfolio_service.h"
#include "widget/theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace {
constexpr int kBottomSpace = 50;

// The entry put in front of the service's categories; its id 0 is what getList() receives while it
// is chosen.
PortfolioCategory allWorks()
{
    PortfolioCategory all;
    all.id = 0;
    all.title = QStringLiteral("全部作品");
    all.count = 0;
    all.orderNum = 9999;
    return all;
}
} // namespace

SelectPortfolioDialog::SelectPortfolioDialog(const QList<SimplePortfolio> &works, HomeController *home, QWidget *parent)
    : QWidget(parent)
    , m_home(home)
    , m_selection(works)
    , m_combo(new DropDown(this))
{
    setObjectName(QStringLiteral("selectPortfolioDialog"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 4, 24, 20);
    column->setSpacing(14);

    m_combo->setObjectName(QStringLiteral("categoryBox"));
    m_combo->setFixedSize(200, 34);
    m_combo->addItem(allWorks().title);
    // Gives index 0 a category before the service has answered, in step with the single item of
    // the box.
    m_categories = {allWorks()};
    // activated comes from the user's choice, not from setCurrentIndex(), so filling the box in
    // code starts no load.
    connect(m_combo, &QComboBox::activated, this, [this](int index) { chooseCategory(index); });
    column->addWidget(m_combo, 0, Qt::AlignLeft);

    const qreal ratio = ViewUtil::getPxRatio(this);
    m_grid = new VirtualGrid(
        [this](QWidget *parent) {
            auto *tile = new PortfolioPickTile(parent);
            connect(tile, &PortfolioPickTile::clicked, this, [this](const Portfolio &p) { add(p); });
            return tile;
        },
        [this, ratio](QWidget *item, int, int index, int) {
            // The index points straight into m_portfolios, so the grid's item count has to follow
            // that list; refresh() sees to it.
            const Portfolio &p = m_portfolios.at(index);
            static_cast<PortfolioPickTile *>(item)->setPortfolio(p, numberOf(p.id), ratio);
        },
        this);
    m_grid->setObjectName(QStringLiteral("portfolioGrid"));
    m_grid->setMetricsFor([](int width) {
        VirtualGrid::Metrics m;
        m.columns = kColumns;
        m.hSpacing = kSpacing;
        m.vSpacing = kSpacing;
        m.padding = QMargins(0, 4, 0, 0);
        // A width of 750 gives (750 - 30) / 4 = 180 and a height of 180 / 0.8 = 225. The floor of
        // 60 keeps the size positive while the grid is still very narrow.
        const int tileWidth = std::max(60, (width - (kColumns - 1) * kSpacing) / kColumns);
        m.cell = QSize(tileWidth, int(std::lround(tileWidth / kTileAspect)));
        m.bottomSpace = kBottomSpace;
        return m;
    });
    connect(m_grid, &VirtualGrid::reachedEnd, this, [this] {
        if (!m_loading)
            loadMore();
    });
    column->addWidget(m_grid, 1);

    auto *footer = new QHBoxLayout;
    footer->setSpacing(16);
    footer->addStretch(1);
    m_footer = Theme::label(QString(), {.color = Theme::textSecondary}, this);
    m_footer->setObjectName(QStringLiteral("selectionCount"));
    footer->addWidget(m_footer);
    auto *done = new FilledButton(QStringLiteral("完成"), this);
    done->setObjectName(QStringLiteral("doneButton"));
    done->setFixedSize(120, 36);
    connect(done, &QPushButton::clicked, this, [this] { save(); });
    footer->addWidget(done);
    column->addLayout(footer);

    // Sets the footer text at once; the works follow when loadCatList() gets its answers.
    refresh();
    loadCatList();
}

void SelectPortfolioDialog::open(const QList<SimplePortfolio> &works, HomeController *home)
{
    CommonDialog::open(
        new CommonDialog({.width = 800, .height = 700, .title = QStringLiteral("选择代表作品"), .expand = true},
                         new SelectPortfolioDialog(works, home)));
}

QString SelectPortfolioDialog::footerText() const
{
    return QStringLiteral("已选择 %1 个作品").arg(m_selection.size());
}

int SelectPortfolioDialog::numberOf(qint64 id) const
{
    // With the ids 7 and 4 selected in that order, 4 has the number 2. The 0 for "not found" is
    // why places count from 1.
    for (int i = 0; i < m_selection.size(); ++i) {
        if (m_selection.at(i).id == id)
            return i + 1;
    }
    return 0;
}

QCoro::Task<> SelectPortfolioDialog::loadCatList()
{
    QPointer<SelectPortfolioDialog> self(this);
    QList<PortfolioCategory> list = co_await PortfolioCategoryService::getList();
    if (!self)
        co_return;
    list.insert(0, allWorks());
    m_categories = list;
    const QSignalBlocker quiet(m_combo);
    m_combo->clear();
    for (const PortfolioCategory &c : std::as_const(m_categories))
        m_combo->addItem(c.title);
    // The entry inserted above keeps the list from being empty, so the upper bound is at least 0.
    m_combo->setCurrentIndex(std::clamp(m_current, 0, int(m_categories.size()) - 1));
    co_await loadPortfolioList();
}

QCoro::Task<> SelectPortfolioDialog::loadPortfolioList()
{
    QPointer<SelectPortfolioDialog> self(this);
    // Marks this load as the newest. If category A is chosen and then B before A has answered, A's
    // reply finds a higher number and is dropped, even when it arrives last.
    const quint64 generation = ++m_generation;
    const qint64 catId = m_categories.value(m_current).id;
    QList<Portfolio> page = co_await PortfolioService::getList(catId, 0);
    if (!self || generation != m_generation)
        co_return;
    m_portfolios = std::move(page);
    // A first page of fewer than 20 is the whole category. With exactly 20 another request is
    // needed to find out.
    m_hasMore = m_portfolios.size() >= kPageSize;
    // Also clears the flag for a loadMore() of the previous category: its reply is dropped before
    // it can do so itself.
    m_loading = false;
    m_grid->verticalScrollBar()->setValue(0);
    refresh();
}

QCoro::Task<> SelectPortfolioDialog::loadMore()
{
    if (!m_hasMore || m_loading)
        co_return;
    QPointer<SelectPortfolioDialog> self(this);
    const quint64 generation = m_generation;
    m_loading = true;
    const qint64 catId = m_categories.value(m_current).id;
    // The number of works already loaded tells the service where to go on: with 40 loaded it is
    // 40.
    QList<Portfolio> page = co_await PortfolioService::getList(catId, m_portfolios.size());
    if (!self || generation != m_generation)
        co_return;
    // Unlike the first page, a short one does not end the paging here; an empty one does.
    m_hasMore = !page.isEmpty();
    m_portfolios.append(std::move(page));
    m_loading = false;
    refresh();
}

void SelectPortfolioDialog::chooseCategory(int index)
{
    m_current = index < 0 ? 0 : index;
    loadPortfolioList();
}

void SelectPortfolioDialog::add(const Portfolio &portfolio)
{
    const int number = numberOf(portfolio.id);
    // Removing closes the gap: of A, B, C without B, C moves from 3 to 2.
    if (number > 0)
        m_selection.removeAt(number - 1);
    else
        m_selection.append(SimplePortfolio{portfolio.id, portfolio.cover, portfolio.title});
    // Has to stay last: it may rebind the clicked tile, and `portfolio` can refer to that tile's
    // own member.
    refresh();
}

QCoro::Task<> SelectPortfolioDialog::save()
{
    QPointer<SelectPortfolioDialog> self(this);
    QPointer<HomeController> home = m_home;
    if (!home)
        co_return;
    const RouteHandle loading = ViewUtil::showLoadingDialog(this);
    // Built before the wait, so later clicks do not alter what is being saved.
    QJsonObject change{{QStringLiteral("portfolios"), PhotogHome::portfoliosText(m_selection)}};
    const bool saved = co_await home->savePhotogHome(std::move(change));
    // Whatever the result: the works section copies the reloaded list.
    bus().emit(Events::representativeWorkUpdated);
    // Runs before the check of `self`, so the loading dialog goes away even if this one was closed
    // meanwhile.
    ViewUtil::hideLoadingDialog(loading);
    if (!saved || !self || !Controller::isShown(self))
        co_return;
    ViewUtil::showInfoBar(this, {.title = QStringLiteral("已保存"), .severity = ViewUtil::Severity::Success});
    CommonDialog::closeOf(this);
}

void SelectPortfolioDialog::refresh()
{
    m_footer->setText(footerText());
    // A new count needs new sections. With an equal count, say 20 works in both categories,
    // rebinding is enough, as the tiles read m_portfolios afresh.
    if (m_grid->itemCount() != m_portfolios.size())
        m_grid->setSections({int(m_portfolios.size())});
    else
        m_grid->rebind();
}
