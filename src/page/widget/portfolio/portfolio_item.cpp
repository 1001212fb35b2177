/*
 * Draws one portfolio as a card and carries out its menu. The stored portfolio feeds both the look
 * handed to the base card and the detail text painted here, so setPortfolio() is the way to change
 * either. Deleting runs as a static coroutine on copies, which lets it outlive the card it was
 * started from.
 */
#include "page/widget/portfolio/portfolio_item.h"

#include "controller/home_controller.h"
#include "controller/portfolio/portfolio_controller.h"
#include "event_bus.h"
#include "page/item_page_opener.h"
#include "page/widget/catalog/item_actions.h"
#include "page/widget/catalog/share_kinds.h"
#include "page/widget/custom/menu_flyout.h"
#include "page/widget/portfolio/portfolio_dialogs.h"
#include "service/portfolio_service.h"
#include "widget/theme.h"

#include <QPainter>

PortfolioItem::PortfolioItem(PortfolioController *list, HomeController *home, const Portfolio &portfolio,
                             int coverWidth, QWidget *parent)
    : ItemCard(0.5, coverWidth, parent)
    , m_list(list)
    , m_home(home)
{
    setObjectName(QStringLiteral("portfolioItem"));
    setPortfolio(portfolio);
}

void PortfolioItem::setPortfolio(const Portfolio &portfolio)
{
    m_portfolio = portfolio;
    // The detail string repeats what paintDetail() draws, description and views, so the base class
    // is told of both. Only a flag of exactly 0 gives the band; otherwise it is empty.
    setLook({.id = portfolio.id,
             .cover = portfolio.cover,
             .photoCount = portfolio.photoCount,
             .band = portfolio.isPublic == 0 ? QStringLiteral("未公开") : QString(),
             .title = portfolio.title,
             .createTime = portfolio.createTime,
             .category = portfolio.category ? portfolio.category->title : QString(),
             .detail = portfolio.desc.value_or(QString()) + QLatin1Char('\n') + viewsText()});
}

QString PortfolioItem::viewsText() const
{
    return QString::number(m_portfolio.readCount) + QStringLiteral(" 次浏览");
}

void PortfolioItem::open()
{
    openPortfolioPage(this, m_portfolio, m_home);
}

void PortfolioItem::paintDetail(QPainter &p, const QRectF &area)
{
    const QFont descFont = Theme::font(13);
    const QFontMetrics descMetrics(descFont);
    p.setFont(descFont);
    p.setPen(Theme::textSecondary);
    qreal y = area.top();
    // At most two lines come back, and y ends just below the last one, which the views line relies
    // on.
    for (const QString &line : m_descLines.get(m_portfolio.desc.value_or(QString()), descFont, area.width(), 2)) {
        p.drawText(QRectF(area.left(), y, area.width(), descMetrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter,
                   line);
        y += descMetrics.lineSpacing();
    }
    // The views sit on the last line of the card.
    const QFont viewsFont = Theme::font(12);
    const QFontMetrics viewsMetrics(viewsFont);
    p.setFont(viewsFont);
    p.setPen(Theme::textMuted);
    // Normally bottom-aligned, but kept at least 4 below the description. With an area from 0 to
    // 100 and a text height of 16, a description ending at 36 gives max(40, 84) = 84, while one
    // ending at 90 gives 94.
    const qreal viewsTop = std::max(y + 4, area.bottom() - viewsMetrics.height());
    p.drawText(QRectF(area.left(), viewsTop, area.width(), viewsMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               viewsText());
}

QList<MenuEntry> PortfolioItem::menuEntries()
{
    const QPointer<QWidget> self(this);
    // The actions hold this copy, so a card that is given another portfolio while the menu is open
    // still acts on the one chosen.
    const Portfolio item = m_portfolio;
    return ItemActions::menu(
        QStringLiteral("编辑"), [item] { portfolio::EditDialog::open(item); },
        [item, home = m_home] { ItemQrCodeDialog::open(ShareKinds::portfolio(), item, home); }, m_list, item.id,
        [self, item] { remove(self, item); });
}

// Both parameters are taken by value because they must live in the coroutine across its two waits;
// a reference to the card's member could dangle.
QCoro::Task<> PortfolioItem::remove(QPointer<QWidget> card, Portfolio portfolio)
{
    if (!co_await ItemActions::confirmRemove(card))
        co_return;
    const Result<bool> reply = co_await PortfolioService::removeForever(portfolio.id);
    // Reached for success and refusal alike; the reply tells the helper which one it was.
    ItemActions::removed(card, reply, Events::portfolioDeleted, portfolio.id);
}
