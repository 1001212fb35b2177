// The portfolio list at the size a busy photographer reaches: 2,000
// portfolios loaded page by page (20 a page) into the pane's reorderable
// grid. Measured on the UI loop: one more page arriving (append, the grid's
// update), the relayout on a window resize, and a drag reorder (the drag
// across the grid, the drop with the order-number move and the grid's
// update). The grid is virtual, so what it costs should not grow with the
// list. Covers are left empty: no downloads, only the client's own work.
//
//   cmake --preset bench && cmake --build build/bench --target bench_portfolio_list
//   TZ=Asia/Shanghai QT_QPA_PLATFORM=offscreen build/bench/bench/bench_portfolio_list

#include "controller/catalog/item_list_controller.h"
#include "page/widget/custom/reorderable_grid.h"
#include "page/widget/portfolio/portfolio_item.h"
#include "utils/card_columns.h"
#include "widget/theme.h"

#include <QApplication>
#include <QScrollBar>

#include <benchmark/benchmark.h>

namespace {

Portfolio sample(qint64 index, qint64 total)
{
    Portfolio p;
    p.id = index + 1;
    p.title = QStringLiteral("西湖婚纱旅拍 %1").arg(index);
    p.desc = QStringLiteral("断桥、苏堤、曲院风荷，一天走完西湖四季。");
    p.photoCount = 12;
    p.readCount = 300 + index;
    p.orderNum = total - index; // larger first
    p.isPublic = index % 7 != 0;
    p.createTime = 1'700'000'000'000LL - index * 86'400'000LL;
    PortfolioCategory category;
    category.id = 11 + index % 3;
    category.title = QStringLiteral("婚纱");
    p.category = category;
    return p;
}

// Pages and calls served from memory, so only the client's own work is timed.
struct MemoryTraits
{
    using Item = Portfolio;
    using Category = PortfolioCategory;
    static inline qint64 total = 0;

    static QString allTitle() { return QStringLiteral("全部作品"); }
    static const QString &catChangedEvent() { return Events::catChanged; }
    static const QString &updatedEvent() { return Events::portfolioUpdated; }
    static const QString &deletedEvent() { return Events::portfolioDeleted; }
    static QCoro::Task<QList<PortfolioCategory>> categories() { co_return QList<PortfolioCategory>{}; }
    static QCoro::Task<qint64> count() { co_return total; }
    static QCoro::Task<QList<Portfolio>> page(qint64, qint64 offset)
    {
        QList<Portfolio> out;
        for (qint64 i = offset; i < std::min(total, offset + ItemListControllerBase::kPageSize); ++i)
            out.append(sample(i, total));
        co_return out;
    }
    static QCoro::Task<std::optional<Portfolio>> info(qint64) { co_return std::nullopt; }
    static QCoro::Task<bool> reorderCall(qint64, qint64) { co_return true; }
};

class MemoryList final : public ItemListController<MemoryTraits>
{
};

// The list and the pane's grid over it, at a 1280 x 800 window's size.
struct Loaded
{
    MemoryList list;
    ReorderableGrid grid{
        [](QWidget *parent) { return new PortfolioItem(nullptr, nullptr, {}, PortfolioItem::kPaneCoverWidth, parent); },
        [this](QWidget *card, int index) {
            static_cast<PortfolioItem *>(card)->setPortfolio(list.itemList().value(index));
        },
        [this](int index) { return list.itemId(index); }};

    explicit Loaded(qint64 n)
    {
        MemoryTraits::total = n;
        grid.setLeading(new QWidget);
        grid.resize(1070, 700);
        grid.setColumns(CardColumns::forWindowWidth(1280));
        grid.show();
        list.loadItemList();
        while (list.itemCount() < n) {
            list.loadMore();
            grid.sync(list.itemCount());
        }
        QCoreApplication::processEvents();
    }
};

// One more page arriving when `range` portfolios are loaded: append and the grid's update.
void BM_AppendPage(benchmark::State &state)
{
    Loaded loaded(state.range(0));
    MemoryList &list = loaded.list;
    for (auto _ : state) {
        state.PauseTiming();
        MemoryTraits::total = state.range(0);
        list.loadItemList(); // back to the first page...
        while (list.itemCount() < state.range(0))
            list.loadMore(); // ...and the rest, untimed
        MemoryTraits::total = state.range(0) + ItemListControllerBase::kPageSize;
        loaded.grid.sync(list.itemCount());
        state.ResumeTiming();
        list.loadMore();
        loaded.grid.sync(list.itemCount());
    }
    state.counters["cardWidgets"] = loaded.grid.cardWidgets();
}
BENCHMARK(BM_AppendPage)->Arg(200)->Arg(500)->Arg(1000)->Arg(1980)->Iterations(40)->Unit(benchmark::kMicrosecond);

// A window resize: 4 <-> 6 columns and new card sizes, the cards on screen
// placed again; then (second benchmark) the grid painted as the window shows it.
void resize(benchmark::State &state, bool paint)
{
    Loaded loaded(state.range(0));
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        loaded.grid.resize(wide ? 1560 : 1070, 700);
        loaded.grid.setColumns(CardColumns::forWindowWidth(wide ? 1760 : 1280));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (paint)
            loaded.grid.viewport()->repaint();
    }
    state.counters["cardWidgets"] = loaded.grid.cardWidgets();
}
void BM_ResizeRelayout(benchmark::State &state)
{
    resize(state, false);
}
BENCHMARK(BM_ResizeRelayout)->Arg(200)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);
void BM_ResizeRepaint(benchmark::State &state)
{
    resize(state, true);
}
BENCHMARK(BM_ResizeRepaint)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

// One card painted (a cover-less card: the placeholder, the texts, the badges).
void BM_CardPaint(benchmark::State &state)
{
    PortfolioItem card(nullptr, nullptr, sample(3, 10));
    card.resize(262, 374);
    QImage target(card.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        card.render(&target);
        benchmark::DoNotOptimize(target.bits());
    }
}
BENCHMARK(BM_CardPaint)->Unit(benchmark::kMicrosecond);

// One step of a drag: the card follows the pointer and the others make room.
void BM_DragStep(benchmark::State &state)
{
    Loaded loaded(state.range(0));
    ReorderableGrid &grid = loaded.grid;
    grid.beginDrag(1, QPoint(40, 40));
    const QRect far = grid.tileRect(6);
    const QRect near = grid.tileRect(2);
    bool toFar = false;
    for (auto _ : state) {
        toFar = !toFar;
        grid.dragTo((toFar ? far : near).center());
    }
    grid.endDrag();
}
BENCHMARK(BM_DragStep)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

// A drop: the order-number move over the list, the grid's update.
void BM_DropReorder(benchmark::State &state)
{
    Loaded loaded(state.range(0));
    bool back = false;
    for (auto _ : state) {
        back = !back;
        const int from = back ? 5 : 1;
        const int to = back ? 1 : 5;
        loaded.list.reorder(from, to);
        loaded.grid.sync(loaded.list.itemCount());
    }
}
BENCHMARK(BM_DropReorder)->Arg(200)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Pinning the last loaded portfolio to the top: the longest move there is.
void BM_PinLast(benchmark::State &state)
{
    Loaded loaded(state.range(0));
    for (auto _ : state) {
        loaded.list.reorder(int(state.range(0)) - 1, 0);
        loaded.grid.sync(loaded.list.itemCount());
    }
}
BENCHMARK(BM_PinLast)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Theme::apply(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
