/*
 * Builds the signed-in window and keeps it in step with the HomeController, which holds the
 * selected index. A click in the navigation pane only asks the controller for an index; its
 * `changed` signal runs refresh(), which marks the entry, shows the pane and updates the account
 * box and the storage footer. Feature panes are made on first use and kept in m_panes. The
 * controllers live in a shared registry rather than under the page, so a page must leave those of
 * another home page alone, whether it is taken off the screen or destroyed.
 */
#include "page/home_page.h"

#include "controller/combo/combo_controller.h"
#include "controller/controller_registry.h"
#include "controller/home_controller.h"
#include "controller/portfolio/portfolio_controller.h"
#include "controller/project/project_controller.h"
#include "controller/recycle/recycle_controller.h"
#include "controller/schedule/schedule_controller.h"
#include "controller/storage/storage_controller.h"
#include "controller/upload/upload_controller.h"
#include "controller/wallet/wallet_controller.h"
#include "page/home_menu_bar.h"
#include "page/pane/combo/combo_pane.h"
#include "page/pane/photog/photog_pane.h"
#include "page/pane/portfolio/portfolio_pane.h"
#include "page/pane/project/project_pane.h"
#include "page/pane/recycle/recycle_pane.h"
#include "page/pane/schedule/schedule_pane.h"
#include "page/pane/storage/storage_pane.h"
#include "page/pane/tools/tools_pane.h"
#include "page/pane/wallet/wallet_pane.h"
#include "page/widget/custom/icon_button.h"
#include "page/widget/custom/kit_glyphs.h"
#include "page/widget/custom/nav_pane_entry_kinds.h"
#include "page/widget/custom/nav_pane_group.h"
#include "page/widget/custom/navigation_pane.h"
#include "page/widget/home/account_info.h"
#include "page/widget/home/home_dialogs.h"
#include "page/widget/home/home_title_bar.h"
#include "page/widget/home/storage_box.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/upload/upload_overlay.h"
#include "platform/clock.h"
#include "platform/kv_store.h"
#include "widget/theme.h"

#include <QContextMenuEvent>
#include <QDynamicPropertyChangeEvent>
#include <QLinearGradient>
#include <QMenuBar>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kShadowHeight = 8;
constexpr int kToggleButtonPx = 28;
constexpr int kFooterBlanks = 4;

// The strip that holds the home title bar; a right click offers the
// application menu (there is no global menu bar to show it on Linux).
class TitleStrip final : public QWidget
{
public:
    TitleStrip(HomeController *home, QMenuBar *menu, QWidget *parent)
        : QWidget(parent)
        , m_menu(menu)
        , m_flyout(new MenuFlyout(this))
    {
        setObjectName(QStringLiteral("homeTitleStrip"));
        setFixedHeight(HomePage::kTitleBarHeight);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(new HomeTitleBar(home, this));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Theme::paneBg);
    }
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        // The entries are built anew at each right click, so the flyout shows the bar as it is
        // now.
        m_flyout->setEntries(HomeMenu::menuEntries(m_menu));
        m_flyout->showAtPoint(this, event->pos());
    }

private:
    // Not owned: HomeMenu::build() parents the bar to the page, which must build it before this
    // strip.
    QMenuBar *m_menu;
    MenuFlyout *m_flyout;
};

// The soft shadow under the title strip, laid over the top of the content.
class SoftShadow final : public QWidget
{
public:
    explicit SoftShadow(QWidget *parent)
        : QWidget(parent)
    {
        // The shadow covers the top 8 px of the content; without this attribute it would swallow
        // the clicks meant for what lies under it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        // Black at 0x59 of 0xFF, about 35 % opaque, fading to nothing at the lower edge.
        g.setColorAt(0, QColor(0, 0, 0, 0x59));
        g.setColorAt(1, QColor(0, 0, 0, 0));
        p.fillRect(rect(), g);
    }
};

// The feature pane of `index`, serving the window's home controller.
QWidget *makePane(int index, HomeController *home)
{
    // An index without a pane, such as the group header 2, gives nullptr, and showPane() then
    // leaves the current pane in place. The caller takes ownership of the new widget.
    switch (index) {
    case HomePage::kSchedule:
        return new SchedulePane;
    case HomePage::kProjects:
        return new ProjectPane;
    case HomePage::kShowcase:
        return new PhotogPane(home);
    case HomePage::kCombos:
        return new ComboPane(home);
    case HomePage::kPortfolios:
        return new PortfolioPane(home);
    case HomePage::kWallet:
        return new WalletPane(home);
    case HomePage::kRecycle:
        return new RecyclePane;
    case HomePage::kTools:
        return new ToolsPane;
    case HomePage::kStorage:
        return new StoragePane(home);
    default:
        return nullptr;
    }
}

KitIcon toggleGlyph(bool open)
{
    return open ? KitGlyphs::chevron(KitGlyphs::Direction::Left) : KitGlyphs::hamburger();
}

} // namespace

HomePage::HomePage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("homePage"));
    // Read before anything is built: the toggle's glyph, the showcase group and the account box
    // all start from this state. A first run, with nothing stored, starts open.
    m_isPaneOpen = KvStore::instance().flag(kDrawerOpenKey, true);
    m_isPaneExtended = m_isPaneOpen;

    // A controller already registered is kept by put(), so a stale one has to go first. Otherwise
    // m_home would belong to the old page, its context would not be this page, and neither event()
    // nor the destructor would remove it here.
    auto &registry = ControllerRegistry::instance();
    // Left behind by a home page already taken off screen whose deletion is
    // still pending: that session is over.
    if (auto *stale = registry.find<HomeController>(); stale && !stale->isMounted())
        disposeControllers();
    // The first registration wins: these start once per visit of the page.
    m_home = registry.put(std::make_unique<HomeController>(this));
    m_uploads = registry.put(std::make_unique<UploadController>());

    m_menuBar = HomeMenu::build(this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_titleStrip = new TitleStrip(m_home, m_menuBar, this);
    column->addWidget(m_titleStrip);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_pane = new NavigationPane(this);
    m_pane->setOpenWidth(kPaneOpenWidth);
    m_pane->setOpen(m_isPaneOpen, false);
    m_stack = new QStackedWidget(this);
    row->addWidget(m_pane);
    row->addWidget(m_stack, 1);
    column->addLayout(row, 1);

    // Outside the layouts, because it overlaps the content; resizeEvent() gives it its place.
    m_shadow = new SoftShadow(this);
    buildPane();

    // The pane does not select the entry on its own account here: the request goes to the
    // controller, and refresh() reads the index back from it.
    connect(m_pane, &NavigationPane::indexRequested, this, [this](int index) {
        if (m_home)
            m_home->changeIndex(index);
    });
    if (m_home) {
        connect(m_home, &Controller::changed, this, &HomePage::refresh);
        connect(m_home, &HomeController::newerVersionFound, this, [this] { openVersionDialog(this, m_home); });
        connect(m_home, &HomeController::festivityDialogDue, this,
                [this](const Festivity &festivity) { openFestivityDialog(this, festivity); });
        connect(m_home, &HomeController::uploadOverlayDue, this, &HomePage::insertUploadOverlay);
    }
    // `changed` reports only later changes, so the present state is read once by hand. This needs
    // the stack and everything buildPane() made, hence its place at the end.
    refresh();
}

void HomePage::insertUploadOverlay()
{
    // The signal may come again while an overlay exists, or after the page has left the screen;
    // neither may add an overlay, which would then lie over another page.
    if (m_uploadOverlay || !Controller::isShown(this))
        return;
    // A child of the window, beside the navigator: it stays above every page
    // and dialog the navigator shows later.
    m_uploadOverlay = new UploadOverlay(m_uploads, window());
    m_uploadOverlay->show();
    m_uploadOverlay->raise();
}

bool HomePage::event(QEvent *event)
{
    // Taken off the screen (a sign-out): the session's controllers stop now,
    // not when the page is deleted later, so no upload, registration or poll
    // of that session goes on under the sign-in page.
    if (event->type() == QEvent::DynamicPropertyChange &&
        static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() == Controller::kUnmountedProperty &&
        property(Controller::kUnmountedProperty).toBool()) {
        // The overlay is a child of the window, so it would survive the page unless deleted here.
        // The QPointer turns null with it, which makes the destructor's second delete harmless.
        delete m_uploadOverlay;
        // The context tells whose controller this is: a page sharing one registered by another
        // home page must not end that session.
        if (m_home && m_home->context() == this)
            disposeControllers();
    }
    return QWidget::event(event);
}

HomePage::~HomePage()
{
    delete m_uploadOverlay;
    // The page owns the session's controllers, unless a newer home page
    // already took over: then the registered home controller is not its own.
    const auto &registry = ControllerRegistry::instance();
    // After a sign-out handled in event(), m_home is null. If a newer page has registered its own
    // controller by then, the two differ and nothing is removed; if none is registered, the
    // leftovers of the other types are cleared.
    if (!registry.isRegistered<HomeController>() ||
        (registry.find<HomeController>() == m_home && m_home->context() == this))
        disposeControllers();
}

void HomePage::disposeControllers()
{
    // Also runs when some or all of these are absent, since panes are built only when visited and
    // the destructor calls this with no home controller registered. The home controller goes last,
    // after those of the panes and the uploads.
    auto &registry = ControllerRegistry::instance();
    registry.remove<ScheduleController>();
    registry.remove<ProjectController>();
    registry.remove<PortfolioController>();
    registry.remove<ComboController>();
    registry.remove<WalletController>();
    registry.remove<RecycleController>();
    registry.remove<StorageController>();
    registry.remove<UploadController>();
    registry.remove<HomeController>();
}

void HomePage::buildPane()
{
    PaneSection *body = m_pane->body();

    m_toggle = new IconButton(toggleGlyph(m_isPaneOpen), 14);
    m_toggle->setObjectName(QStringLiteral("paneToggle"));
    m_toggle->setFixedSize(kToggleButtonPx, kToggleButtonPx);
    connect(m_toggle, &IconButton::clicked, this, &HomePage::togglePane);
    auto *toggleBox = new QWidget;
    auto *toggleRow = new QHBoxLayout(toggleBox);
    toggleRow->setContentsMargins(0, 0, 0, 0);
    toggleRow->addWidget(m_toggle);
    toggleRow->addStretch(1);
    MyPaneItemAction{.child = toggleBox}.addTo(body);

    m_account = new AccountInfo(m_home, m_isPaneExtended, ViewUtil::getPxRatio(this));
    MyPaneItemAction{.child = m_account, .inset = QMargins(6, 4, 6, 4)}.addTo(body);

    const MyPaneItemBlank gap{.height = 4};
    body->addItem(kSchedule, KitIcon::fromFont(IconNames::xiangmu_1), QStringLiteral("档期管理"));
    gap.addTo(body);
    body->addItem(kProjects, KitIcon::fromFont(IconNames::yixuanpian), QStringLiteral("在线选片"));
    gap.addTo(body);
    // The group itself gets no index, which is why 2 never comes from an entry; its children carry
    // 3 to 5. Storage, 9, is added by rebuildFooter() instead.
    m_group = body->addExpander(KitIcon::fromFont(IconNames::zhuye_1), QStringLiteral("我的橱窗"), m_isPaneOpen);
    m_group->children()->addItem(kShowcase, KitGlyphs::dot(), QStringLiteral("橱窗主页"));
    m_group->children()->addItem(kCombos, KitGlyphs::dot(), QStringLiteral("我的套系"));
    m_group->children()->addItem(kPortfolios, KitGlyphs::dot(), QStringLiteral("我的作品"));
    gap.addTo(body);
    body->addItem(kWallet, KitIcon::fromFont(IconNames::wodeqianbao), QStringLiteral("我的钱包"));
    gap.addTo(body);
    body->addItem(kRecycle, KitIcon::fromFont(IconNames::huishouzhan_dahao), QStringLiteral("回收站"));
    gap.addTo(body);
    body->addItem(kTools, KitIcon::fromFont(IconNames::function_tool), QStringLiteral("小工具"));
}

void HomePage::refresh()
{
    if (!m_home)
        return;
    // Runs on every `changed`, so each step has to be cheap when nothing moved: showPane() reuses
    // the pane it made and rebuildFooter() returns early when its state is the same.
    m_pane->setSelectedIndex(m_home->index());
    showPane(m_home->index());
    m_account->refresh();
    rebuildFooter();
}

void HomePage::rebuildFooter()
{
    const bool loaded = m_home && m_home->photog();
    // 0 is an empty footer until the photographer is loaded, 1 the icon entry of the narrow pane,
    // 2 the wide storage box. With the pane wide, loading the photographer goes from 0 to 2;
    // compacting it then goes to 1.
    const int state = loaded ? (m_isPaneExtended ? 2 : 1) : 0;
    if (state == m_footerState) {
        // Same layout, perhaps new figures: the box is updated in place instead of being rebuilt.
        // It exists only in state 2, where m_home and its photographer are known to be there.
        if (m_storageBox)
            m_storageBox->setPhotog(m_home->photog());
        return;
    }
    m_footerState = state;
    PaneSection *footer = m_pane->footer();
    footer->clear();
    // Reset by hand so that storageBox() never hands out a box the footer has already dropped.
    m_storageBox = nullptr;
    if (state == 1) {
        footer->addItem(kStorage, KitIcon::fromFont(IconNames::shuju_1), QString());
        for (int i = 0; i < kFooterBlanks; ++i)
            MyPaneItemBlank{}.addTo(footer);
    } else if (state == 2) {
        m_storageBox = new StorageBox;
        m_storageBox->setPhotog(m_home->photog());
        MyPaneItem{.child = m_storageBox}.addTo(footer, kStorage);
    }
}

void HomePage::togglePane()
{
    m_isPaneOpen = !m_isPaneOpen;
    m_pane->setOpen(m_isPaneOpen);
    m_toggle->setKitIcon(toggleGlyph(m_isPaneOpen));
    // Stored at once, so the next home page opens with the pane as it was left.
    KvStore::instance().setValue(kDrawerOpenKey, m_isPaneOpen);
    if (!m_isPaneOpen) {
        // The wide contents go before the pane narrows...
        setPaneExtended(false);
        return;
    }
    // ...and come once it has widened.
    QPointer<HomePage> self(this);
    // The state is checked again when the timer fires: opened at 0 ms and closed at 100 ms, the
    // pane is compact at 200 ms and must not get the wide contents. The page may also be gone by
    // then.
    Clock::instance().singleShot(std::chrono::milliseconds(kExtendDelayMs), this, [self] {
        if (self && self->m_isPaneOpen)
            self->setPaneExtended(true);
    });
}

void HomePage::setPaneExtended(bool extended)
{
    // Two quick openings can leave two timers pending; the second one ends here without rebuilding
    // anything.
    if (m_isPaneExtended == extended)
        return;
    m_isPaneExtended = extended;
    m_account->setExtended(extended);
    rebuildFooter();
}

void HomePage::showPane(int index)
{
    QWidget *pane = m_panes.value(index);
    if (!pane) {
        pane = makePane(index, m_home);
        if (!pane)
            return;
        // Kept for the life of the page, so a pane holds its state while others are shown. The
        // stack becomes its parent and deletes it.
        m_panes.insert(index, pane);
        m_stack->addWidget(pane);
    }
    m_stack->setCurrentWidget(pane);
}

StorageBox *HomePage::storageBox() const
{
    return m_storageBox;
}

QWidget *HomePage::currentPane() const
{
    return m_stack->currentWidget();
}

void HomePage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Full width, from y = 44 to 52, directly under the title strip. It is raised each time so
    // that siblings stacked later cannot cover it.
    m_shadow->setGeometry(0, kTitleBarHeight, width(), kShadowHeight);
    m_shadow->raise();
}
