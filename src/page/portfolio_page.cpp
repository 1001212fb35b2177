/*
 * Assembles the page of one portfolio from a title bar, a phone preview and a main pane that share
 * the same controllers. The controllers sit in a registry under a tag made from the item id, and
 * the page notes whether the detail controller is its own.
 */
#include "page/portfolio_page.h"

#include "controller/catalog/item_photo_controller.h"
#include "controller/controller_registry.h"
#include "controller/portfolio/portfolio_detail_controller.h"
#include "controller/portfolio/portfolio_setting_controller.h"
#include "page/widget/catalog/detail_page_frame.h"
#include "page/widget/portfolio/pane_main.h"
#include "page/widget/portfolio/portfolio_title_bar.h"
#include "page/widget/portfolio/preview_phone.h"

PortfolioPage::PortfolioPage(Portfolio portfolio, HomeController *home, QWidget *parent)
    : ItemDetailPage(QStringLiteral("portfolioPage"), portfolio.id, parent)
{
    auto &registry = ControllerRegistry::instance();
    const QString tag = idTag(itemId());
    // The base class has already taken the id, so the portfolio can be moved away here; later
    // lines use itemId().
    auto *detail = registry.put(std::make_unique<PortfolioDetailController>(this, std::move(portfolio)), tag);
    m_controller = detail;
    // The registry may hand back a controller that another page put there; its context tells whose
    // it is.
    setOwnsControllers(detail->context() == this);
    auto *photos = registry.put(std::make_unique<PhotoPortController>(itemId(), this), tag);

    m_titleBar = new PortfolioTitleBar(detail, home, this);
    m_preview = new PreviewPhone(detail, photos, this);
    m_pane = new PaneMain(itemId(), detail, photos, this);
    connect(m_pane, &PaneMain::settingsMade, m_titleBar, &PortfolioTitleBar::setSettings);
    buildFrame(m_titleBar, m_preview, m_pane);
}

PortfolioPage::~PortfolioPage()
{
    // Called here because removeControllers() is overridden in this class, and a base destructor
    // can no longer reach an override.
    releaseControllers();
}

void PortfolioPage::removeControllers(const QString &tag)
{
    auto &registry = ControllerRegistry::instance();
    registry.remove<PhotoPortController>(tag);
    registry.remove<PortfolioSettingController>(tag);
    // Removes the detail controller only if the registered one is still this page's, so a newer
    // one under the same tag survives.
    if (m_controller && registry.find<PortfolioDetailController>(tag) == m_controller)
        registry.remove<PortfolioDetailController>(tag);
}
