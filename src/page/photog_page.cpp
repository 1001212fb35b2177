/*
 * Shows a photographer's profile and portfolios: a title bar above a VirtualGrid that has the
 * profile header as its top widget. Grid index 0 is the create tile, so a portfolio's grid index
 * is one more than its place in the controller's list. The changed signals of both controllers
 * lead to refresh, which fills the header and then either gives the grid a new item count or binds
 * its cells again. The destructor unregisters the PhotogController only while it still belongs to
 * this page.
 */
#include "page/photog_page.h"

#include "controller/controller_registry.h"
#include "controller/home_controller.h"
#include "controller/photog/photog_controller.h"
#include "controller/portfolio/portfolio_controller.h"
#include "iconfont/icon_names.h"
#include "page/widget/custom/icon_button.h"
#include "page/widget/custom/kit_glyphs.h"
#include "page/widget/custom/virtual_grid.h"
#include "page/widget/navigation/navigator.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/photog/photog_info_card_dialog.h"
#include "page/widget/photog/photog_info_dialog.h"
#include "page/widget/photog/photog_page_header.h"
#include "page/widget/photog/portfolio_create_dialog.h"
#include "page/widget/portfolio/portfolio_item.h"
#include "widget/my_move_window.h"
#include "widget/theme.h"
#include "widget/window_buttons.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The create tile: the upper three quarters of its cell, a thin grey frame
// (darker under the pointer) with a green add icon over "上传作品".
class CreateTile final : public QWidget
{
public:
    explicit CreateTile(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("createTile"));
        // Makes Qt send the HoverEnter and HoverLeave events that event() answers with a repaint.
        // Without them the frame would not darken under the pointer.
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
    }
    // Empty until the grid's cell factory sets it, hence the test before the call.
    std::function<void()> onClick;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half pixel offset centres the 1 px pen on whole pixels. In a cell of 200 x 270 the
        // box is 199 wide and 201.5 high, and the lower quarter stays bare.
        const QRectF box(0.5, 0.5, width() - 1, height() * 0.75 - 1);
        p.setPen(QPen(Theme::divider, 1));
        p.setBrush(underMouse() ? QColor(0, 0, 0, 0x40) : QColor(Qt::transparent));
        p.drawRoundedRect(box, 4, 4);
        const QPointF c = box.center();
        KitIcon::fromFont(IconNames::jiahao).paint(p, QRectF(c.x() - 12, c.y() - 24, 24, 24), Theme::accent);
        p.setPen(Theme::textMuted);
        p.setFont(Theme::font(14));
        p.drawText(QRectF(box.left(), c.y() + 8, box.width(), 22), Qt::AlignHCenter | Qt::AlignTop,
                   QStringLiteral("上传作品"));
    }
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave)
            update();
        return QWidget::event(e);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The 0.75 must match the box in paintEvent: in a cell 270 high a release counts only
        // above y = 202.5.
        if (event->button() == Qt::LeftButton && event->position().y() < height() * 0.75 && onClick)
            onClick();
    }
};

// A cell of the grid: the create tile for the first, for the rest the
// portfolio card of the portfolio list, with its menu.
class GridCell final : public QWidget
{
public:
    // Both children exist for the cell's whole life, so binding it to another index only switches
    // which one shows. The card starts with an empty portfolio and gets a real one when the cell
    // is bound.
    GridCell(PortfolioController *portfolios, HomeController *home, QWidget *parent)
        : QWidget(parent)
        , create(new CreateTile(this))
        , card(new PortfolioItem(portfolios, home, {}, PhotogPage::kCoverWidth, this))
    {}
    void showCreate(bool yes)
    {
        create->setVisible(yes);
        card->setVisible(!yes);
    }
    CreateTile *create;
    PortfolioItem *card;

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // There is no layout, so the hidden child is resized too and already fits when showCreate
        // swaps them.
        create->setGeometry(rect());
        card->setGeometry(rect());
    }
};

} // namespace

PhotogPage::PhotogPage(HomeController *home, PortfolioController *portfolios, QWidget *parent)
    : QWidget(parent)
    , m_home(home)
{
    setObjectName(QStringLiteral("photogPage"));
    // A plain QWidget subclass paints the background of its style sheet only with this attribute.
    // The title bar sets it for the same reason.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#photogPage { background: %1; }").arg(Theme::css(Theme::windowBg)));
    auto *controller = ControllerRegistry::instance().put(std::make_unique<PhotogController>(this));
    m_controller = controller;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTitleBar());

    m_header = new PhotogPageHeader;
    connect(m_header, &PhotogPageHeader::editClicked, this, [this] { PhotogInfoDialog::open(m_home); });
    connect(m_header, &PhotogPageHeader::shareClicked, this, [this] { PhotogInfoCardDialog::open(m_home, true); });
    m_grid = new VirtualGrid(
        [this, list = QPointer<PortfolioController>(portfolios)](QWidget *parent) {
            // The factory can run long after the constructor, so the portfolio list is captured as
            // a QPointer and may be null by then.
            auto *cell = new GridCell(list, m_home, parent);
            cell->create->onClick = [this] { PortfolioCreateDialog::open(m_controller); };
            return cell;
        },
        [this](QWidget *item, int, int index, int) {
            // The cast holds because the factory above returns nothing but GridCells.
            auto *cell = static_cast<GridCell *>(item);
            cell->showCreate(index == 0);
            // The create tile shifts the list by one: grid index 3 shows portfolioList().at(2).
            // The item count set in refresh keeps this index within the list.
            if (index > 0 && m_controller)
                cell->card->setPortfolio(m_controller->portfolioList().at(index - 1));
        },
        this);
    m_grid->setObjectName(QStringLiteral("photogGrid"));
    m_grid->setTopWidget(m_header);
    m_grid->setMetricsFor([this](int width) {
        // The column count and the margin follow the width of the page, while the tile size below
        // is worked out from the width the grid passes in.
        const int windowWidth = this->width();
        const int margin = sideMarginFor(windowWidth);
        // Set along with the grid's own padding, so the header and the tiles keep the same side
        // edges after each resize.
        m_header->setSideMargin(margin);
        VirtualGrid::Metrics m;
        m.columns = columnsFor(windowWidth);
        m.hSpacing = kSpacing;
        m.vSpacing = kSpacing;
        m.padding = QMargins(margin, 0, margin, 0);
        // With page and grid both 1400 wide, the margin is 160 and there are 4 columns: (1400 -
        // 320 - 3 x 40) / 4 = 240, and 240 / 0.74 gives a height of 324. The floor of 60 keeps the
        // size positive in very narrow windows.
        const int tileWidth = std::max(60, (width - 2 * margin - (m.columns - 1) * kSpacing) / m.columns);
        m.cell = QSize(tileWidth, int(std::lround(tileWidth / kTileAspect)));
        m.bottomSpace = 40;
        return m;
    });
    connect(m_grid, &VirtualGrid::reachedEnd, this, [this] {
        // The end can be reached again while a page is still loading, and that must not ask for
        // another one.
        if (m_controller && !m_controller->isLoadingMore())
            m_controller->loadMore();
    });
    column->addWidget(m_grid, 1);

    if (m_home)
        connect(m_home, &Controller::changed, this, &PhotogPage::refresh);
    connect(controller, &Controller::changed, this, &PhotogPage::refresh);
    refresh();
}

PhotogPage::~PhotogPage()
{
    auto &registry = ControllerRegistry::instance();
    // A newer page may have put its own controller in the registry or become the context of this
    // one. Removing it then would take it away from that page.
    if (m_controller && registry.find<PhotogController>() == m_controller && m_controller->context() == this)
        registry.remove<PhotogController>();
}

QWidget *PhotogPage::buildTitleBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("photogTitleBar"));
    bar->setFixedHeight(kTitleBarHeight);
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#photogTitleBar { background: %1; border-bottom: 1px solid %2; }")
                           .arg(Theme::css(Theme::paneBg), Theme::css(QColor(0, 0, 0, 0x80))));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *back = new IconButton(KitGlyphs::chevron(KitGlyphs::Direction::Left), 20, bar);
    back->setObjectName(QStringLiteral("backButton"));
    back->setFixedWidth(60);
    back->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    back->setTint(Theme::textMuted, Theme::textPrimary);
    back->setHoverFill(QColor(255, 255, 255, 0x1A));
    back->setFocusPolicy(Qt::NoFocus);
    connect(back, &IconButton::clicked, this, &PhotogPage::leave);
    row->addWidget(back);
    row->addWidget(new MyMoveWindow(bar), 1);
    row->addSpacing(45);
    row->addWidget(new WindowButtons(false, bar), 0, Qt::AlignTop);
    return bar;
}

int PhotogPage::columnsFor(int windowWidth)
{
    return windowWidth > 2000 ? 5 : 4;
}

int PhotogPage::sideMarginFor(int windowWidth)
{
    // A width of 1400 gives 160 and 1000 gives 40. At 800 the formula falls to -20, which the
    // lower bound lifts to 40.
    return std::max(40, int(40 + (windowWidth - 1000) * 0.3));
}

void PhotogPage::leave()
{
    // A page that is no longer shown pops nothing, so a second press while it is leaving has no
    // effect.
    if (Navigator *nav = Navigator::root(); nav && Controller::isShown(this))
        nav->popRouteOf(this);
}

void PhotogPage::refresh()
{
    // Comes before the controller test, so the profile is kept up to date even without a
    // PhotogController.
    m_header->setPhotog(m_home ? m_home->photog() : std::nullopt, ViewUtil::getPxRatio(this));
    if (!m_controller)
        return;
    m_header->setCount(m_controller->portfolioCount());
    // One more for the create tile: without portfolios the grid still has one item.
    const int items = int(m_controller->portfolioList().size()) + 1;
    // The same count can still mean changed portfolios, so the cells are then bound again.
    if (m_grid->itemCount() != items)
        m_grid->setSections({items});
    else
        m_grid->rebind();
}

PhotogController *PhotogPage::controller() const
{
    // Defined here because the header only declares PhotogController, and QPointer needs the
    // complete class to convert its stored QObject pointer.
    return m_controller;
}
