#pragma once

#include "model/portfolio.h"
#include "page/widget/catalog/item_card.h"

#include <QPointer>

class HomeController;
class PortfolioController;

// The card of one portfolio: cover and text share the height; under the
// title and date, the description (at most two lines) and "<n> 次浏览"; the
// band "未公开" when it is not public. Its menu: "编辑", "分享", "置顶",
// "删除". The pane's grid and the showcase's grid both show it; "置顶" acts on
// the pane's list it is given (nothing without one).
class PortfolioItem final : public ItemCard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PortfolioItem)
public:
    static constexpr int kPaneCoverWidth = 450;

    // "置顶" reorders `list`; `home` names the photographer on shared cards.
    PortfolioItem(PortfolioController *list, HomeController *home, const Portfolio &portfolio = {},
                  int coverWidth = kPaneCoverWidth, QWidget *parent = nullptr);

    void setPortfolio(const Portfolio &portfolio);
    [[nodiscard]] const Portfolio &portfolio() const { return m_portfolio; }
    // "1234 次浏览".
    [[nodiscard]] QString viewsText() const;

    [[nodiscard]] QList<MenuEntry> menuEntries() override;

    // The menu's delete, on the portfolio as it was when chosen; `card` is
    // only where messages show, while it is on screen. Asks, then deletes for
    // ever: "已删除", then "portfolioDeleted" with the id and "storageUpdated"
    // (also when the card has gone meanwhile); a refusal shows the service's
    // message.
    static QCoro::Task<> remove(QPointer<QWidget> card, Portfolio portfolio);

protected:
    void open() override;
    void paintDetail(QPainter &p, const QRectF &area) override;

private:
    QPointer<PortfolioController> m_list;
    QPointer<HomeController> m_home;
    Portfolio m_portfolio;
    ElidedLines m_descLines;
};
