#include "controller/wallet/wallet_controller.h"

#include "controller/controller_registry.h"
#include "controller/home_controller.h"
#include "controller/wallet/order_export.h"
#include "event_bus.h"
#include "platform/clock.h"
#include "service/photog_service.h"
#include "service/project_order_service.h"
#include "utils/wallet_text.h"

namespace {

const QString kWithdrawDone = QStringLiteral("收账成功");
const QString kWithdrawDoneNote = QStringLiteral("款项将在24小时内到账");
const QString kWithdrawFailed = QStringLiteral("收账失败");
const QString kWithdrawUnsettled = QStringLiteral("收账结果待确认");
const QString kWithdrawUnsettledNote = QStringLiteral("网络不佳，请稍后点击「刷新」查看该订单是否已收账");
const QString kWithdrawBusy = QStringLiteral("该订单正在收账，请稍候");
const QString kWithdrawDoneAlready = QStringLiteral("该订单已收账");
const QString kWithdrawUnsettledAlready = QStringLiteral("该订单的收账结果待确认，请刷新后再试");
// How far either side of its payment time an order is looked for after a lost reply.
constexpr qint64 kLookupMarginMs = 60'000;
constexpr qint64 kLookupSize = 100;
const QString kExportFailed = QStringLiteral("导出失败");
const QString kExportDone = QStringLiteral("已导出");

std::optional<Wallet> homeWallet()
{
    const HomeController *home = ControllerRegistry::instance().find<HomeController>();
    return home && home->photog() ? std::optional<Wallet>(home->photog()->wallet) : std::nullopt;
}

// "李*四（139****0000）".
QString maskedAccount(const QString &name, const QString &account)
{
    return WalletText::maskName(name) + QStringLiteral("（") + WalletText::maskAccount(account) + QStringLiteral("）");
}

// No answer from the service (none at all, a time-out, a broken one): unlike
// a refusal, it may have paid the order all the same.
bool isLostReply(const Result<bool> &reply)
{
    return reply.code == ResultCode::network || reply.code == ResultCode::busy;
}

// The order as the service lists it now, found by its payment time whatever
// page and filters the pane shows; nothing when the list does not come or
// does not hold it.
QCoro::Task<std::optional<ProjectOrder>> readOrder(ProjectOrder order)
{
    QCoro::Task<QJsonObject> reading = ProjectOrderService::getList(
        1, kLookupSize, std::nullopt, order.payTime - kLookupMarginMs, order.payTime + kLookupMarginMs);
    const QJsonObject page = co_await std::move(reading);
    for (const ProjectOrder &o : ProjectOrderService::orders(page)) {
        if (o.id == order.id)
            co_return o;
    }
    co_return std::nullopt;
}

} // namespace

WalletController::WalletController(QObject *view)
{
    setContext(view);
}

void WalletController::onInit()
{
    loadOrderList(1);
}

WalletController::Filters WalletController::currentFilters() const
{
    Filters f;
    if (m_statusWithdraw >= 0)
        f.statusWithdraw = m_statusWithdraw;
    if (m_startTime)
        f.startTime = m_startTime->toMSecsSinceEpoch();
    if (m_endTime)
        f.endTime = m_endTime->toMSecsSinceEpoch();
    return f;
}

void WalletController::loadWithCurrentFilters(qint64 pageNum)
{
    const Filters f = currentFilters();
    loadOrderList(pageNum, f.statusWithdraw, f.startTime, f.endTime);
}

QCoro::Task<> WalletController::loadOrderList(qint64 pageNum, std::optional<qint64> statusWithdraw,
                                              std::optional<qint64> startTime, std::optional<qint64> endTime)
{
    QPointer<WalletController> self(this);
    const quint64 generation = ++m_generation;
    m_isLoading = true;
    m_pageNum = pageNum;
    update();
    const QJsonObject page =
        co_await ProjectOrderService::getList(pageNum, kPageSize, statusWithdraw, startTime, endTime);
    if (!self || generation != self->m_generation)
        co_return; // a later load owns the list now
    m_isLoading = false;
    m_total = page.value(QStringLiteral("total")).toInteger();
    m_orderList = ProjectOrderService::orders(page);
    // An order whose withdrawal went without word is settled by what a list
    // asked for after that says of it.
    for (const ProjectOrder &o : std::as_const(m_orderList)) {
        if (const auto it = m_unsettled.constFind(o.id); it != m_unsettled.cend() && *it < generation)
            m_unsettled.erase(it);
    }
    if (m_orderList.isEmpty())
        m_pageNum = 0;
    update();
}

void WalletController::toNextPage()
{
    if (m_pageNum < m_total)
        loadWithCurrentFilters(m_pageNum + 1);
}

void WalletController::toPrePage()
{
    if (m_pageNum > 1)
        loadWithCurrentFilters(m_pageNum - 1);
}

void WalletController::changeStatusWithdraw(int status)
{
    m_statusWithdraw = status;
    update();
    loadWithCurrentFilters(1);
}

void WalletController::changeStartTime(const QDateTime &start)
{
    m_startTime = start;
    update();
    loadWithCurrentFilters(1);
}

void WalletController::changeEndTime(const QDateTime &end)
{
    m_endTime = end;
    update();
    loadWithCurrentFilters(1);
}

QCoro::Task<> WalletController::refreshData()
{
    QPointer<WalletController> self(this);
    m_statusWithdraw = kAllStatuses;
    m_startTime.reset();
    m_endTime.reset();
    update();
    if (HomeController *home = ControllerRegistry::instance().find<HomeController>())
        co_await home->loadPhotog();
    if (!self)
        co_return;
    co_await loadOrderList(1);
}

QString WalletController::exportFileName()
{
    return QStringLiteral("收账明细%1.xlsx").arg(Clock::instance().nowMs());
}

void WalletController::setExportPercent(std::optional<int> percent)
{
    if (percent)
        percent = std::clamp(*percent, 0, 100);
    if (m_exportPercent == percent)
        return;
    m_exportPercent = percent;
    Q_EMIT exportProgressChanged();
}

QCoro::Task<> WalletController::exportExcel(QString path)
{
    QPointer<WalletController> self(this);
    const Filters f = currentFilters();
    Shell::Loading loading = isMounted() ? shell().showLoading(context()) : Shell::Loading();
    setExportPercent(0);
    const OrderExport::ProgressFn progress = [self](int percent) {
        if (self && self->isExporting())
            self->setExportPercent(std::max(percent, *self->m_exportPercent));
    };
    // Every coroutine with arguments that own memory is made as a named task
    // before it is awaited: g++ 12 destroys the argument temporaries of a call
    // made inside a co_await twice.
    QCoro::Task<OrderExport::Outcome> exporting = OrderExport::run(
        path, OrderExport::Filters{f.statusWithdraw, f.startTime, f.endTime}, Clock::instance().nowMs(), progress);
    const OrderExport::Outcome outcome = co_await std::move(exporting);
    loading.hide();
    if (!self)
        co_return;
    setExportPercent(std::nullopt);
    if (!isMounted())
        co_return;
    if (outcome.ok) {
        shell().notify(
            context(),
            {.title = kExportDone,
             .content =
                 QStringLiteral("%1 的收账明细，共 %2 条").arg(OrderExport::rangeText(outcome.range)).arg(outcome.rows),
             .severity = Shell::Severity::Success,
             .seconds = 4});
    } else {
        shell().notify(context(), {.title = kExportFailed, .content = outcome.error});
    }
}

QCoro::Task<std::optional<QJsonObject>> WalletController::preWithdraw(ProjectOrder order)
{
    QCoro::Task<std::optional<QJsonObject>> asking = ProjectOrderService::preWithdraw(order.id);
    co_return co_await std::move(asking);
}

QString WalletController::withdrawBlock(const QString &orderId) const
{
    if (m_withdrawing.contains(orderId))
        return kWithdrawBusy;
    if (m_withdrawn.contains(orderId))
        return kWithdrawDoneAlready;
    if (m_unsettled.contains(orderId))
        return kWithdrawUnsettledAlready;
    return {};
}

QCoro::Task<WalletController::WithdrawOutcome> WalletController::withdraw(ProjectOrder order, int payWay,
                                                                          QObject *dialog)
{
    QPointer<WalletController> self(this);
    QPointer<QObject> view(dialog);
    if (const QString block = withdrawBlock(order.id); !block.isEmpty()) {
        if (isShown(view))
            shell().notify(view, {.title = block, .severity = Shell::Severity::Info});
        co_return WithdrawOutcome::Blocked;
    }
    m_withdrawing.insert(order.id);
    Shell::Loading loading = shell().showLoading(dialog);
    QCoro::Task<Result<bool>> withdrawing = ProjectOrderService::withdraw(order.id, payWay);
    const Result<bool> reply = co_await std::move(withdrawing);
    bool done = reply.isOk() && reply.data.value_or(false);
    bool unsettled = false;
    if (!done && isLostReply(reply)) {
        QCoro::Task<std::optional<ProjectOrder>> reading = readOrder(order);
        const std::optional<ProjectOrder> now = co_await std::move(reading);
        done = now && now->statusWithdraw != 0;
        unsettled = !now;
    }
    loading.hide();
    if (!self) {
        // The wallet went away meanwhile: nobody is left to tell or to mark.
        if (done)
            bus().emit(Events::photogUpdated);
        co_return done ? WithdrawOutcome::Done : unsettled ? WithdrawOutcome::Unsettled : WithdrawOutcome::Refused;
    }
    m_withdrawing.remove(order.id);
    if (done)
        m_withdrawn.insert(order.id);
    if (unsettled)
        m_unsettled.insert(order.id, m_generation);
    const bool shown = view && isShown(view);
    if (unsettled) {
        if (shown) {
            shell().notify(view, {.title = kWithdrawUnsettled,
                                  .content = kWithdrawUnsettledNote,
                                  .severity = Shell::Severity::Warning,
                                  .seconds = 5});
        }
        co_return WithdrawOutcome::Unsettled;
    }
    if (!done) {
        if (shown)
            shell().notify(view, {.title = kWithdrawFailed, .content = reply.message});
        co_return WithdrawOutcome::Refused;
    }
    if (shown) {
        shell().notify(view,
                       {.title = kWithdrawDone, .content = kWithdrawDoneNote, .severity = Shell::Severity::Success});
    }
    bus().emit(Events::photogUpdated);
    if (!self)
        co_return WithdrawOutcome::Done; // a listener of the event closed the wallet
    for (ProjectOrder &o : m_orderList) {
        if (o.id == order.id) {
            o.statusWithdraw = 1;
            update();
            break;
        }
    }
    co_return WithdrawOutcome::Done;
}

QCoro::Task<bool> WalletController::bindAlipayAccount(QString account, QString name)
{
    QCoro::Task<bool> binding = PhotogService::bindAlipayCount(account, name);
    co_return co_await std::move(binding);
}

QCoro::Task<std::optional<bool>> WalletController::changeAlipayAccount(QString account, QString name)
{
    QPointer<WalletController> self(this);
    if (const std::optional<Wallet> wallet = homeWallet(); wallet && wallet->hasAliAccount()) {
        const QString before =
            maskedAccount(wallet->nameAlipay.value_or(QString()), wallet->accountAlipay.value_or(QString()));
        const Shell::Confirmation question{
            .title = QStringLiteral("确定要更换支付宝收款账户吗？"),
            .content = QStringLiteral("原账户：%1\n新账户：%2").arg(before, maskedAccount(name, account))};
        QCoro::Task<bool> asking = shell().confirm(context(), question);
        const bool go = co_await std::move(asking);
        if (!self || !go)
            co_return std::nullopt;
    }
    QCoro::Task<bool> binding = bindAlipayAccount(account, name);
    co_return co_await std::move(binding);
}

QCoro::Task<bool> WalletController::confirmWxRebind()
{
    const std::optional<Wallet> wallet = homeWallet();
    if (!wallet || !wallet->hasWxAccount())
        co_return true;
    const QString current = WalletText::maskName(wallet->name.value_or(QString()));
    const QString account = WalletText::maskAccount(wallet->account.value_or(QString()));
    const QString who = current.isEmpty() ? account : current + QStringLiteral("（") + account + QStringLiteral("）");
    const Shell::Confirmation question{.title = QStringLiteral("确定要更换微信收款账户吗？"),
                                       .content =
                                           QStringLiteral("当前账户：%1\n扫码绑定后，收账将转入新的微信账户").arg(who)};
    QCoro::Task<bool> asking = shell().confirm(context(), question);
    co_return co_await std::move(asking);
}
