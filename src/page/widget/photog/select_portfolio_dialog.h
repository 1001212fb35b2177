#pragma once

#include "model/photog_home.h"
#include "model/portfolio.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

class HomeController;
class QComboBox;
class QLabel;
class VirtualGrid;

// "选择代表作品": every portfolio by category, 20 at a time as the grid is
// scrolled to its end, to choose the showcase's representative works. It
// works on its own copy of the works it is given; "完成" saves the selection
// through HomeController and announces it on the event bus.
class SelectPortfolioDialog final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectPortfolioDialog)
public:
    static constexpr int kPageSize = 20;
    static constexpr int kColumns = 4;
    static constexpr int kSpacing = 10;
    static constexpr double kTileAspect = 0.8; // width : height

    SelectPortfolioDialog(const QList<SimplePortfolio> &works, HomeController *home, QWidget *parent = nullptr);

    static void open(const QList<SimplePortfolio> &works, HomeController *home);

    [[nodiscard]] const QList<PortfolioCategory> &categories() const { return m_categories; }
    [[nodiscard]] const QList<Portfolio> &portfolios() const { return m_portfolios; }
    [[nodiscard]] const QList<SimplePortfolio> &selection() const { return m_selection; }
    [[nodiscard]] bool hasMore() const { return m_hasMore; }
    [[nodiscard]] bool isLoading() const { return m_loading; }
    [[nodiscard]] int currentCategory() const { return m_current; }
    [[nodiscard]] VirtualGrid *grid() const { return m_grid; }
    [[nodiscard]] QString footerText() const;

    // Whether the selection holds the portfolio `id`; its place counted from 1, or 0.
    [[nodiscard]] bool contain(qint64 id) const { return numberOf(id) > 0; }
    [[nodiscard]] int numberOf(qint64 id) const;

    QCoro::Task<> loadCatList();
    QCoro::Task<> loadPortfolioList();
    QCoro::Task<> loadMore();
    void chooseCategory(int index);
    // Selects the portfolio, or deselects it when it is selected.
    void add(const Portfolio &portfolio);
    QCoro::Task<> save();

private:
    void refresh();

    QPointer<HomeController> m_home;
    QList<PortfolioCategory> m_categories;
    int m_current = 0;
    QList<Portfolio> m_portfolios;
    QList<SimplePortfolio> m_selection;
    bool m_hasMore = true;
    bool m_loading = false;
    quint64 m_generation = 0; // a page of a category left behind is dropped
    QComboBox *m_combo;
    VirtualGrid *m_grid;
    QLabel *m_footer;
};
