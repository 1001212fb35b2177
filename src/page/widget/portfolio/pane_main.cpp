/*
 * Builds a pane of two tabs over a stack, with the photo grid on one page and the settings on the
 * other, and keeps it in step with two controllers. Tab clicks don't touch the stack; they change
 * the view index on the photos controller. refresh() runs on either controller's changed signal,
 * reads that index and sets the tabs, the sort button and the page from it. The settings page is
 * made when refresh() first finds index 1.
 */
#include "page/widget/portfolio/pane_main.h"

#include "controller/catalog/item_photo_controller.h"
#include "controller/controller_registry.h"
#include "controller/portfolio/portfolio_detail_controller.h"
#include "controller/portfolio/portfolio_setting_controller.h"
#include "iconfont/icon_art.h"
#include "page/widget/catalog/item_photo_grid.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/portfolio/portfolio_setting_view.h"
#include "widget/theme.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QPushButton *tabButton(const QString &name, QWidget *parent)
{
    auto *tab = new QPushButton(parent);
    tab->setObjectName(name);
    tab->setFlat(true);
    tab->setCursor(Qt::PointingHandCursor);
    tab->setFont(Theme::font(14, QFont::DemiBold));
    tab->setFixedHeight(40);
    tab->setFocusPolicy(Qt::NoFocus);
    return tab;
}

void styleTab(QPushButton *tab, IconNames icon, bool chosen)
{
    const QColor color = chosen ? Theme::accent : Theme::textPrimary;
    tab->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:none;padding:0 8px;}")
                           .arg(Theme::css(color)));
    // The style sheet's colour reaches the text but not the icon, so the icon is made again in the
    // same colour.
    tab->setIcon(iconfont::icon(icon, Theme::css(color)));
}

} // namespace

PaneMain::PaneMain(qint64 portfolioId, PortfolioDetailController *detail, PhotoPortController *photos, QWidget *parent)
    : QWidget(parent)
    , m_portfolioId(portfolioId)
    , m_detail(detail)
    , m_controller(photos)
{
    setObjectName(QStringLiteral("paneMain"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QWidget(this);
    header->setFixedHeight(40);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 0, 20, 0);
    row->setSpacing(8);
    m_photosTab = tabButton(QStringLiteral("photosTab"), header);
    m_settingsTab = tabButton(QStringLiteral("settingsTab"), header);
    m_settingsTab->setText(QStringLiteral("设置"));
    row->addWidget(m_photosTab);
    row->addWidget(m_settingsTab);
    row->addStretch(1);
    m_sort = new PlainButton(QStringLiteral("一键按文件名排序"), header);
    m_sort->setObjectName(QStringLiteral("sortByNameButton"));
    m_sort->setFixedHeight(28);
    m_sort->setFocusPolicy(Qt::NoFocus);
    row->addWidget(m_sort);
    column->addWidget(header);

    m_stack = new QStackedWidget(this);
    m_grid = new ItemPhotoGrid(m_controller, m_stack);
    m_stack->addWidget(m_grid);
    // The grid reports only the wheel's angle; the next position is worked out from the slider's
    // current one and handed to the detail controller.
    connect(m_grid, &ItemPhotoGrid::zoomWheeled, this, [this](int angleDelta) {
        if (m_detail)
            m_detail->changeSliderPosition(
                PortfolioDetailController::wheelPosition(m_detail->sliderPosition(), angleDelta));
    });
    column->addWidget(m_stack, 1);

    connect(m_photosTab, &QPushButton::clicked, this, [this] {
        if (m_controller)
            m_controller->changeViewIndex(0);
    });
    connect(m_settingsTab, &QPushButton::clicked, this, [this] {
        if (m_controller)
            m_controller->changeViewIndex(1);
    });
    connect(m_sort, &QPushButton::clicked, this, [this] {
        if (m_controller)
            m_controller->reorderByName(this);
    });
    if (m_detail)
        connect(m_detail, &Controller::changed, this, &PaneMain::refresh);
    if (m_controller)
        connect(m_controller, &Controller::changed, this, &PaneMain::refresh);
    // Sets the first state without waiting for a changed signal. It comes last because refresh()
    // uses the tabs, the sort button and the stack made above.
    refresh();
}

void PaneMain::refresh()
{
    // The index comes from one controller, the photo count and record from the other; lacking
    // either, the pane stays as it was.
    if (!m_controller || !m_detail)
        return;
    const int index = m_controller->viewIndex();
    const QString photosText = QStringLiteral("照片(%1)").arg(m_detail->portfolio().photoCount);
    if (m_photosTab->text() != photosText)
        m_photosTab->setText(photosText);
    styleTab(m_photosTab, IconNames::zhaopian, index == 0);
    styleTab(m_settingsTab, IconNames::shezhi, index == 1);
    m_sort->setVisible(index == 0);
    if (index == 1 && !m_settings) {
        // The first visit makes the settings from the record shown now; the
        // registry keeps that one for the rest of the page's life.
        auto *settings = ControllerRegistry::instance().put(
            std::make_unique<PortfolioSettingController>(m_detail->portfolio(), this), idTag(m_portfolioId));
        // Once m_settings is set, later refreshes skip this block and reuse the view and its
        // controller.
        m_settings = new PortfolioSettingView(settings, m_stack);
        m_stack->addWidget(m_settings);
        Q_EMIT settingsMade(settings);
    }
    // The constructor adds the grid first, so it is page 0 and the settings, added on demand,
    // become page 1.
    m_stack->setCurrentIndex(index == 1 && m_settings ? 1 : 0);
}
