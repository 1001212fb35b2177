#include "page/portfolio_page.h"

#include "controller/catalog/item_photo_controller.h"
#include "controller/controller_registry.h"
#include "controller/portfolio/portfolio_detail_controller.h"
#include "controller/portfolio/portfolio_setting_controller.h"
#include "page/widget/catalog/detail_page_frame.h"
#include "page/widget/portfolio/pane_main.h"
#include "page/widget/portfolio/portfolio_title_bar.h"
#include "page/widget/portfolio/preview_phone.h"

#include <QDynamicPropertyChangeEvent>

PortfolioPage::PortfolioPage(Portfolio portfolio, HomeController *home, QWidget *parent)
    : QWidget(parent)
    , m_id(portfolio.id)
{
    setObjectName(QStringLiteral("portfolioPage"));

    auto &registry = ControllerRegistry::instance();
    const QString tag = idTag(m_id);
    auto *detail = registry.put(std::make_unique<PortfolioDetailController>(this, std::move(portfolio)), tag);
    m_controller = detail;
    m_owns = detail->context() == this;
    auto *photos = registry.put(std::make_unique<PhotoPortController>(m_id, this), tag);

    m_titleBar = new PortfolioTitleBar(detail, home, this);
    m_preview = new PreviewPhone(detail, photos, this);
    m_pane = new PaneMain(m_id, detail, photos, this);
    connect(m_pane, &PaneMain::settingsMade, m_titleBar, &PortfolioTitleBar::setSettings);
    buildDetailPageFrame(this, m_titleBar, kTitleBarHeight, m_preview, m_pane);
}

PortfolioPage::~PortfolioPage()
{
    releaseControllers();
}

bool PortfolioPage::event(QEvent *event)
{
    // The navigator marks a page it takes off the screen before deleting it;
    // the controllers go at once, so the portfolio can be opened again at once.
    if (event->type() == QEvent::DynamicPropertyChange &&
        static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() == Controller::kUnmountedProperty &&
        property(Controller::kUnmountedProperty).toBool())
        releaseControllers();
    return QWidget::event(event);
}

void PortfolioPage::releaseControllers()
{
    if (m_released)
        return;
    m_released = true;
    if (!m_owns)
        return;
    auto &registry = ControllerRegistry::instance();
    const QString tag = idTag(m_id);
    registry.remove<PhotoPortController>(tag);
    registry.remove<PortfolioSettingController>(tag);
    if (m_controller && registry.find<PortfolioDetailController>(tag) == m_controller)
        registry.remove<PortfolioDetailController>(tag);
}
