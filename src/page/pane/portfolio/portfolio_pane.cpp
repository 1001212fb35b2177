/*
 * Fills the shared item list with portfolios: the constructor hands the base a controller factory,
 * texts and menu actions, the overrides make and fill the cards, and the create flow opens the new
 * portfolio's page.
 */
#include "page/pane/portfolio/portfolio_pane.h"

#include "controller/controller_registry.h"
#include "controller/home_controller.h"
#include "controller/portfolio/portfolio_controller.h"
#include "page/item_page_opener.h"
#include "page/widget/catalog/category_dialog_body.h"
#include "page/widget/catalog/share_kinds.h"
#include "page/widget/portfolio/portfolio_dialogs.h"
#include "page/widget/portfolio/portfolio_item.h"

PortfolioPane::PortfolioPane(HomeController *home, QWidget *parent)
    : ItemListPane(
          [](QWidget *pane) { return ControllerRegistry::instance().put(std::make_unique<PortfolioController>(pane)); },
          {.createTile = QStringLiteral("创建作品"),
           .emptyText = QStringLiteral("点击创建作品"),
           .openCategories = [] { CategoryDialogBody::open(CategoryDialogBody::Kind::Portfolio); },
           .openPresets = &openPortfolioPresets,
           .share = &ShareKinds::portfolio()},
          home, parent)
{
    setObjectName(QStringLiteral("portfolioPane"));
    // Called here and not in the base constructor, from which virtual calls would not reach this
    // class's overrides.
    start();
}

PortfolioController *PortfolioPane::controller() const
{
    return static_cast<PortfolioController *>(listController());
}

QWidget *PortfolioPane::makeCard(QWidget *parent)
{
    // Cards are made without a portfolio; bindCard() gives them one.
    return new PortfolioItem(controller(), home(), {}, PortfolioItem::kPaneCoverWidth, parent);
}

void PortfolioPane::bindCard(QWidget *card, int index)
{
    if (PortfolioController *c = controller())
        static_cast<PortfolioItem *>(card)->setPortfolio(c->portfolioList().value(index));
}

void PortfolioPane::createFlow()
{
    toCreatePort(this, controller(), home());
}

QCoro::Task<> PortfolioPane::toCreatePort(QPointer<QWidget> view, QPointer<PortfolioController> controller,
                                          QPointer<HomeController> home)
{
    // The arguments are weak pointers held by value, so after the dialog closes `view` can be
    // tested even if its pane has been destroyed.
    const std::optional<Portfolio> created = co_await portfolio::NewDialog::open(controller);
    if (created && view && Controller::isShown(view))
        openPortfolioPage(view, *created, home);
}
