/*
 * Stacks the account, income and order boxes in one scrolling column and turns their signals into
 * dialogs, exports and reloads. The wallet controller's changed signal rebuilds the order table,
 * while refreshPhotog feeds the other two boxes from the home controller's photographer. The
 * actions that wait keep QPointers across co_await, because the pane or a controller can be
 * destroyed meanwhile.
 */
#include "page/pane/wallet/wallet_pane.h"

#include "controller/controller_registry.h"
#include "controller/home_controller.h"
#include "controller/wallet/wallet_controller.h"
#include "event_bus.h"
#include "page/pane/wallet/wallet_boxes.h"
#include "page/pane/wallet/wallet_order_box.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/wallet/bind_account_dialog.h"
#include "page/widget/wallet/bind_alipay_account_dialog.h"
#include "page/widget/wallet/withdraw_dialog.h"
#include "platform/file_dialogs.h"
#include "utils/wallet_text.h"

#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

WalletPane::WalletPane(HomeController *home, QWidget *parent)
    : QWidget(parent)
    , m_home(home)
{
    setObjectName(QStringLiteral("walletPane"));
    m_controller = ControllerRegistry::instance().put(std::make_unique<WalletController>(this));
    // The controller outlives a pane made again: it serves the pane shown.
    m_controller->setContext(this);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("walletScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto *content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("walletContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(16);
    // The boxes are children of content, so they scroll and are deleted with it. m_controller has
    // to be set by now, because the order box receives its value here.
    m_accounts = new WalletAccountBox(content);
    m_income = new WalletIncomeBox(content);
    m_orders = new WalletOrderBox(m_controller, content);
    column->addWidget(m_accounts);
    column->addWidget(m_income);
    column->addWidget(m_orders);
    column->addStretch(1);
    scroll->setWidget(content);
    // The scroll area paints nothing of its own over the pane.
    scroll->viewport()->setAutoFillBackground(false);
    // Has to come after setWidget, because QScrollArea::setWidget switches automatic background
    // filling on for the widget it is given.
    content->setAutoFillBackground(false);

    connect(m_controller, &Controller::changed, this, [this] {
        m_orders->rebuild();
        refreshPhotog();
    });
    // Export progress goes to refreshExport alone, so a running export does not rebuild the rows
    // at each step.
    connect(m_controller, &WalletController::exportProgressChanged, m_orders, &WalletOrderBox::refreshExport);
    if (m_home)
        connect(m_home, &Controller::changed, this, &WalletPane::refreshPhotog);
    connect(m_accounts, &WalletAccountBox::bindRequested, this, [this](int payWay) { bind(payWay); });
    connect(m_orders, &WalletOrderBox::withdrawRequested, this, &WalletPane::withdraw);
    connect(m_orders, &WalletOrderBox::exportRequested, this, [this] { exportOrders(); });
    connect(m_orders, &WalletOrderBox::refreshRequested, this, [this] { refresh(); });
    // The home controller may already hold the photographer, in which case no signal would come to
    // fill the boxes for the first time.
    refreshPhotog();
}

WalletPane::~WalletPane() = default;

void WalletPane::showEvent(QShowEvent *event)
{
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored. Only shows made by the program reach the controller, the first one included.
    QWidget::showEvent(event);
    // Coming back to the wallet reads again what no reply told.
    if (!event->spontaneous() && m_controller)
        m_controller->shown();
}

void WalletPane::refreshPhotog()
{
    // Without a home controller or photographer both boxes are still called, with nullopt, instead
    // of being left with the previous values.
    const std::optional<Photog> photog = m_home ? m_home->photog() : std::nullopt;
    m_accounts->setPhotog(photog);
    m_income->setPhotog(photog);
}

QCoro::Task<> WalletPane::bind(int payWay)
{
    QPointer<WalletPane> self(this);
    // A local copy, because the member cannot be read after a wait that the pane did not survive.
    QPointer<WalletController> controller = m_controller;
    if (!controller)
        co_return;
    if (payWay == WalletText::kPayWayWx) {
        // The operands run from left to right, so self is tested after the wait has ended, not
        // before it.
        if (co_await controller->confirmWxRebind() && self && Controller::isShown(self))
            BindAccountDialog::open();
        co_return;
    }
    const std::optional<Wallet> current =
        m_home && m_home->photog() ? std::optional<Wallet>(m_home->photog()->wallet) : std::nullopt;
    const RouteHandle form = BindAlipayAccountDialog::open(current);
    const QVariant result = co_await form.result();
    // toMap gives an empty map for a result that holds none, so a form closed without an entry
    // ends at the test below.
    const QVariantMap entered = result.toMap();
    if (!self || !controller || entered.isEmpty())
        co_return;
    QCoro::Task<std::optional<bool>> binding = controller->changeAlipayAccount(
        entered.value(QStringLiteral("account")).toString(), entered.value(QStringLiteral("name")).toString());
    const std::optional<bool> bound = co_await std::move(binding);
    // Left meanwhile (another pane, or the page gone): nothing more is said;
    // the account shows with the next reload of the photographer.
    if (!bound || !self || !Controller::isShown(self) || !isVisible())
        co_return;
    if (*bound) {
        // A listener of this event can take the pane down, which is why self is tested once more
        // before the info bar.
        bus().emit(Events::photogUpdated);
        if (self)
            ViewUtil::showInfoBar(this, {.title = QStringLiteral("绑定成功"), .severity = ViewUtil::Severity::Success});
    } else {
        ViewUtil::showInfoBar(this, {.title = QStringLiteral("绑定失败，请稍后再试")});
    }
}

QCoro::Task<> WalletPane::exportOrders()
{
    QPointer<WalletPane> self(this);
    QCoro::Task<std::optional<QString>> asking = FileDialogs::saveFile(WalletController::exportFileName(), {}, this);
    const std::optional<QString> path = co_await std::move(asking);
    // No path means nothing is exported. The member controller is read only after self has proved
    // that the pane still exists.
    if (!self || !path || !m_controller)
        co_return;
    QCoro::Task<> exporting = m_controller->exportExcel(*path);
    // Nothing of the pane is touched after this wait, so it may be closed while the export runs.
    co_await std::move(exporting);
}

QCoro::Task<> WalletPane::refresh()
{
    QPointer<WalletController> controller = m_controller;
    if (!controller)
        co_return;
    const RouteHandle loading = ViewUtil::showLoadingDialog(this);
    co_await controller->refreshData();
    // The dialog is found by its handle and not through the pane, so it is hidden even if the pane
    // went away during the reload.
    ViewUtil::hideLoadingDialog(loading);
}

void WalletPane::withdraw(const ProjectOrder &order)
{
    if (m_controller)
        WithdrawDialog::open(m_controller, m_home, order);
}
