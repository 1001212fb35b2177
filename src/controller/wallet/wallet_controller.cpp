/*
 * Runs the wallet pane: it fetches orders a page at a time, exports the filtered ones, sends
 * withdrawals and binds payout accounts. Paging and filter changes go through
 * loadWithCurrentFilters to loadOrderList, which numbers its loads so that only the newest reply
 * fills the list. What is known of a withdrawal is kept by WithdrawKeeper, not here: withdrawLook
 * turns that state into text, and the keeper's signals update the rows. Coroutines that use
 * members after a co_await hold a QPointer to the controller and test it first, as the controller
 * may be gone by then.
 */
#include "controller/wallet/wallet_controller.h"

#include "controller/controller_registry.h"
#include "controller/home_controller.h"
#include "controller/unreadable_notice.h"
#include "controller/wallet/order_export.h"
#include "platform/clock.h"
#include "service/photog_service.h"
#include "service/project_order_service.h"
#include "service/withdraw_keeper.h"
#include "utils/wallet_text.h"

namespace {

const QString kWithdrawDone = QStringLiteral("收账成功");
const QString kWithdrawDoneNote = QStringLiteral("款项将在24小时内到账");
const QString kWithdrawFailed = QStringLiteral("收账失败");
const QString kWithdrawUnsettled = QStringLiteral("收账结果待确认");
const QString kWithdrawUnsettledNote = QStringLiteral("网络不佳，稍后将自动查询该订单是否已收账");
// This sentence and the next three are what blockOf returns, so they must not be empty: withdraw()
// takes an empty block as leave to send. They also serve as titles of its notices.
const QString kWithdrawBusy = QStringLiteral("该订单正在收账，请稍候");
const QString kWithdrawDoneAlready = QStringLiteral("该订单已收账");
const QString kWithdrawUnsettledAlready = QStringLiteral("该订单的收账结果待确认，请稍后再试");
const QString kWithdrawLapsed = QStringLiteral("该订单的收账结果未能确认，请联系客服核实");
const QString kWithdrawUnkept = QStringLiteral("未能收账");
const QString kWithdrawUnkeptNote = QStringLiteral("本机无法记下这笔收账，为免重复收账，请求没有发出。");
const QString kExportFailed = QStringLiteral("导出失败");
const QString kExportDone = QStringLiteral("已导出");

// Returns a copy, so a caller may keep it across a co_await while the home controller loads its
// photographer anew. Nothing when there is no home controller or it has no photographer yet.
std::optional<Wallet> homeWallet()
{
    const HomeController *home = ControllerRegistry::instance().find<HomeController>();
    return home && home->photog() ? std::optional<Wallet>(home->photog()->wallet) : std::nullopt;
}

// "12月13日 09:05".
QString whenText(qint64 ms)
{
    // Local time of this machine, without the year; month and day are not padded, hour and minute
    // are.
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("M月d日 HH:mm"));
}

// "李*四（139****0000）".
QString maskedAccount(const QString &name, const QString &account)
{
    return WalletText::maskName(name) + QStringLiteral("（") + WalletText::maskAccount(account) + QStringLiteral("）");
}

} // namespace

WalletController::WalletController(QObject *view)
{
    setContext(view);
    // A withdrawal may end after the dialog that sent it, or the wallet that
    // showed it, has gone: the rows shown now follow it.
    WithdrawKeeper &keeper = WithdrawKeeper::instance();
    // Both connections name this controller as receiver, so Qt drops them when it is destroyed and
    // the keeper, which outlives it, cannot call into a dead one.
    connect(&keeper, &WithdrawKeeper::withdrawn, this, &WalletController::markWithdrawn);
    connect(&keeper, &WithdrawKeeper::changed, this, [this](const QString &orderId) {
        Q_EMIT withdrawChanged(orderId);
        // Its row says where it stands.
        if (std::any_of(m_orderList.cbegin(), m_orderList.cend(),
                        [&](const ProjectOrder &o) { return o.id == orderId; }))
            update();
    });
}

void WalletController::onInit()
{
    // The task is dropped but the coroutine runs on. It has set m_isLoading before it first
    // suspends, which is what keeps shown() from asking for the same page again.
    loadOrderList(1);
}

WalletController::Filters WalletController::currentFilters() const
{
    Filters f;
    // kAllStatuses is -1 and leaves the filter unset; 0 is a real filter (not yet withdrawn), so
    // the test is for >= 0 and not for a non-zero value.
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
    // Each load takes the next number and compares it once its reply is in. If load 5 is still out
    // when load 6 starts, the reply to 5 finds m_generation at 6 and leaves the list, the page
    // number and m_isLoading to load 6.
    const quint64 generation = ++m_generation;
    m_isLoading = true;
    m_pageNum = pageNum;
    update();
    WithdrawKeeper &keeper = WithdrawKeeper::instance();
    // Taken before the request goes out and handed back to observe() with the orders, so the
    // keeper can tell when this read began relative to the withdrawals it knows of.
    const WithdrawKeeper::Read read = keeper.beginRead();
    const QJsonObject page =
        co_await ProjectOrderService::getList(pageNum, kPageSize, statusWithdraw, startTime, endTime);
    RecordList<ProjectOrder> orders = ProjectOrderService::orders(page);
    // Any page, a superseded one too, tells of orders whose withdrawal went without word.
    keeper.observe(read, orders);
    if (!self || generation != self->m_generation)
        co_return; // a later load owns the list now
    // Kept apart because m_orderList is a plain QList and has no place for the count.
    const qsizetype unreadable = orders.unreadable;
    // A page asked for before a withdrawal was taken may still show it open.
    for (ProjectOrder &o : orders) {
        // The keeper's word wins over the page, but only towards withdrawn: an order the page
        // shows as withdrawn is never set back to open.
        if (keeper.state(o.id) == WithdrawKeeper::State::Done)
            o.statusWithdraw = 1;
    }
    m_isLoading = false;
    // A reply without a whole number here gives 0, and toNextPage() then has nowhere to go.
    m_total = page.value(QStringLiteral("total")).toInteger();
    m_orderList = std::move(orders);
    // Page 0 means nothing to show. A page whose entries were all unreadable keeps its number, so
    // the user can still page on from it.
    if (m_orderList.isEmpty() && unreadable == 0)
        m_pageNum = 0;
    update();
    UnreadableNotice::tell(*this, unreadable);
}

void WalletController::toNextPage()
{
    // Pages count from 1, so on page 3 of 3 nothing happens. There is no check for a load under
    // way: a second click moves on from the page just asked for, as loadOrderList sets m_pageNum
    // at once.
    if (m_pageNum < m_total)
        loadWithCurrentFilters(m_pageNum + 1);
}

void WalletController::toPrePage()
{
    // Also stops at page 0, the number of an empty list.
    if (m_pageNum > 1)
        loadWithCurrentFilters(m_pageNum - 1);
}

void WalletController::changeStatusWithdraw(int status)
{
    m_statusWithdraw = status;
    update();
    // Back to page 1, since the old page number may lie beyond the last page under the new filter.
    // The date filters do the same.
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
    // Reloading the photographer suspends this coroutine, and the wallet may be closed meanwhile;
    // the guard is tested before the list is loaded. Without a home controller only the list is
    // read again.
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
    // Repeated values send no signal: 130 is clamped to 100, and a second 100 ends here. An empty
    // value means that no export runs, and differs from 0.
    if (m_exportPercent == percent)
        return;
    m_exportPercent = percent;
    Q_EMIT exportProgressChanged();
}

QCoro::Task<> WalletController::exportExcel(QString path)
{
    QPointer<WalletController> self(this);
    // The filters are copied at the start, so changing them in the pane while the export runs does
    // not alter which orders are written.
    const Filters f = currentFilters();
    Shell::Loading loading = isMounted() ? shell().showLoading(context()) : Shell::Loading();
    setExportPercent(0);
    // The isExporting() test must come before m_exportPercent is dereferenced, as a late call may
    // find it empty. The maximum keeps the figure from falling: after 40, a report of 35 leaves it
    // at 40.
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
    // The ring belongs to this coroutine's frame, so it can be hidden before the controller is
    // known to be alive.
    loading.hide();
    if (!self)
        co_return;
    // Cleared before the test for a mounted view; otherwise an export that ended with the view
    // away would leave isExporting() true.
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
        UnreadableNotice::tell(*this, outcome.unreadable, UnreadableNotice::Left::Unexported);
    } else {
        shell().notify(context(), {.title = kExportFailed, .content = outcome.error});
    }
}

QCoro::Task<std::optional<QJsonObject>> WalletController::preWithdraw(ProjectOrder order)
{
    // Named before it is awaited for the reason given in exportExcel().
    QCoro::Task<std::optional<QJsonObject>> asking = ProjectOrderService::preWithdraw(order.id);
    co_return co_await std::move(asking);
}

WithdrawState WalletController::withdrawState(const QString &orderId)
{
    return WithdrawKeeper::instance().state(orderId);
}

namespace {

// Why an order in `state` cannot be withdrawn now; empty when it can.
QString blockOf(WithdrawState state)
{
    switch (state) {
    case WithdrawState::Out:
        return kWithdrawBusy;
    case WithdrawState::Unconfirmed:
        return kWithdrawUnsettledAlready;
    case WithdrawState::Lapsed:
        return kWithdrawLapsed;
    case WithdrawState::Done:
        return kWithdrawDoneAlready;
    case WithdrawState::Free:
        break;
    }
    return {};
}

// The text of the order's cell. Unconfirmed leaves the switch and shares the last line with any
// value outside the enum, so an unexpected state reads as awaiting confirmation rather than as
// open. With no default label, the compiler can warn when a new state is not handled.
QString labelOf(WithdrawState state)
{
    switch (state) {
    case WithdrawState::Free:
        return QStringLiteral("收账");
    case WithdrawState::Out:
        return QStringLiteral("收账中");
    case WithdrawState::Lapsed:
        return QStringLiteral("待核实");
    case WithdrawState::Done:
        return QStringLiteral("已收账");
    case WithdrawState::Unconfirmed:
        break;
    }
    return QStringLiteral("待确认");
}

} // namespace

WithdrawLook WalletController::withdrawLook(const ProjectOrder &order)
{
    // Asked once, so that the state, label, block and note of one look agree with each other.
    const WithdrawKeeper::Known known = WithdrawKeeper::instance().known(order.id);
    WithdrawLook look{.state = known.state,
                      .withdrawn = order.statusWithdraw != 0 || known.state == WithdrawState::Done,
                      .label = labelOf(known.state),
                      .note = {},
                      .block = blockOf(known.state),
                      .askService = known.state == WithdrawState::Lapsed};
    if (known.state == WithdrawState::Lapsed) {
        // Worked out from the keeper's constant so that the sentence keeps in step when the
        // waiting time is changed.
        const qint64 minutes = std::chrono::duration_cast<std::chrono::minutes>(WithdrawKeeper::kGiveUpAfter).count();
        look.note = QStringLiteral("该订单于%1发出的收账请求没有收到回复，此后%2分钟内也没有查到已收账。"
                                   "请先查看收款账户是否已到账；如未到账，请联系客服核实（订单号 %3）。")
                        .arg(whenText(known.sentMs.value_or(0)))
                        .arg(minutes)
                        .arg(order.id);
    } else if (known.state == WithdrawState::Free && known.earlier) {
        // Here block stays empty and the order may go out again; the note only warns that an
        // earlier request was never answered.
        look.note = QStringLiteral("该订单于%1发出的收账请求一直没有收到结果，此后的查询都显示未收账。"
                                   "再次收账前，请先确认收款账户没有收到这笔款项。")
                        .arg(whenText(*known.earlier));
    } else {
        // Covers the remaining blocked states, and a Free order without an earlier request, for
        // which both are empty.
        look.note = look.block;
    }
    return look;
}

QCoro::Task<QString> WalletController::recheckWithdraw(ProjectOrder order, QObject *dialog)
{
    WithdrawKeeper &keeper = WithdrawKeeper::instance();
    // When the keeper will not read the order again yet, the answer comes from what it already
    // knows, without a request or a ring.
    if (!keeper.mayRecheck(order.id))
        co_return withdrawLook(order).block;
    QPointer<QObject> view(dialog);
    Shell::Loading loading = isShown(view) ? shell().showLoading(dialog) : Shell::Loading();
    QCoro::Task<WithdrawKeeper::State> checking = keeper.recheck(order);
    // The state returned is not used: withdrawLook() below asks the keeper again and puts its
    // answer into words. It is static and the ring is local, so no guard on the controller is
    // needed after this await.
    co_await std::move(checking);
    loading.hide();
    co_return withdrawLook(order).block;
}

// Reads the page again under the filters still set. An empty list has page number 0, which is
// raised to 1 so that orders which have come in since are found.
void WalletController::shown()
{
    WithdrawKeeper::instance().recheckAll();
    // The first showing reads its page itself (onInit).
    if (!m_isLoading)
        loadWithCurrentFilters(std::max<qint64>(1, m_pageNum));
}

int WalletController::unsettledWithdrawals()
{
    return WithdrawKeeper::instance().unknownCount();
}

QString WalletController::unsettledLine(int count)
{
    return QStringLiteral("还有%1笔收账结果待确认，下次打开青柚册时会继续确认").arg(count);
}

// Changes the row in place without a reload, so it stays listed even under the filter for orders
// not yet withdrawn. An order that is not on this page, or is already marked, causes no redraw.
void WalletController::markWithdrawn(const QString &orderId)
{
    for (ProjectOrder &o : m_orderList) {
        if (o.id == orderId && o.statusWithdraw == 0) {
            o.statusWithdraw = 1;
            update();
            break;
        }
    }
}

QCoro::Task<WithdrawOutcome> WalletController::withdraw(ProjectOrder order, int payWay, QObject *dialog)
{
    QPointer<WalletController> self(this);
    QPointer<QObject> view(dialog);
    // Asked of the keeper at the moment of sending, because the state may have changed since the
    // dialog was opened.
    if (const QString block = withdrawLook(order).block; !block.isEmpty()) {
        if (isShown(view))
            shell().notify(view, {.title = block, .severity = Shell::Severity::Info});
        co_return WithdrawOutcome::Blocked;
    }
    Shell::Loading loading = shell().showLoading(dialog);
    // The keeper sends it and marks the rows and the figures when it ends,
    // whoever is left by then to show them.
    QCoro::Task<WithdrawKeeper::Reply> withdrawing = WithdrawKeeper::instance().withdraw(order, payWay);
    const WithdrawKeeper::Reply reply = co_await std::move(withdrawing);
    loading.hide();
    // self is tested first because isShown() and shell() belong to the controller. The outcome is
    // returned whether or not a notice can be shown.
    const bool shown = self && view && isShown(view);
    switch (reply.outcome) {
    case WithdrawOutcome::Done:
        if (shown) {
            shell().notify(
                view, {.title = kWithdrawDone, .content = kWithdrawDoneNote, .severity = Shell::Severity::Success});
        }
        co_return WithdrawOutcome::Done;
    case WithdrawOutcome::Unsettled:
        if (shown) {
            shell().notify(view, {.title = kWithdrawUnsettled,
                                  .content = kWithdrawUnsettledNote,
                                  .severity = Shell::Severity::Warning,
                                  .seconds = 5});
        }
        co_return WithdrawOutcome::Unsettled;
    case WithdrawOutcome::Taken:
        if (shown)
            shell().notify(view, {.title = kWithdrawDoneAlready, .severity = Shell::Severity::Info});
        co_return WithdrawOutcome::Taken;
    case WithdrawOutcome::Refused:
        if (shown)
            shell().notify(view, {.title = kWithdrawFailed, .content = reply.message});
        co_return WithdrawOutcome::Refused;
    case WithdrawOutcome::Unkept:
        // The sentence says what happened; what the system said, and where,
        // comes after, on a line of its own.
        if (self) {
            // With a message A and a detail B this gives "A：B"; without a detail, the message
            // alone.
            const QString detail =
                reply.detail.isEmpty() ? reply.message : reply.message + QStringLiteral("：") + reply.detail;
            // Kept even when the dialog is hidden, so that unkeptWhy() can still tell the reason.
            // The notice below reads it, and as shown implies self, it has been set by then.
            m_unkeptWhy = kWithdrawUnkeptNote + QStringLiteral("\n详情：") + detail;
        }
        if (shown)
            shell().notify(view, {.title = kWithdrawUnkept, .content = m_unkeptWhy, .seconds = 8});
        co_return WithdrawOutcome::Unkept;
    case WithdrawOutcome::Blocked:
        // The keeper can refuse an order that passed the check at the top, so the reason is read
        // anew for the notice below.
        break;
    }
    if (shown)
        shell().notify(view, {.title = withdrawLook(order).block, .severity = Shell::Severity::Info});
    co_return WithdrawOutcome::Blocked;
}

QCoro::Task<bool> WalletController::bindAlipayAccount(QString account, QString name)
{
    QCoro::Task<bool> binding = PhotogService::bindAlipayCount(account, name);
    co_return co_await std::move(binding);
}

QCoro::Task<std::optional<bool>> WalletController::changeAlipayAccount(QString account, QString name)
{
    QPointer<WalletController> self(this);
    // The question is asked only when a bound account would be replaced. With no wallet known or
    // no Alipay account in it, the method goes straight to binding.
    if (const std::optional<Wallet> wallet = homeWallet(); wallet && wallet->hasAliAccount()) {
        const QString before =
            maskedAccount(wallet->nameAlipay.value_or(QString()), wallet->accountAlipay.value_or(QString()));
        // The two-argument arg() fills both places in one pass, so a "%2" inside the old account's
        // text is not taken for a placeholder. Note the order: maskedAccount() takes the name
        // first, bindAlipayAccount() the account.
        const Shell::Confirmation question{
            .title = QStringLiteral("确定要更换支付宝收款账户吗？"),
            .content = QStringLiteral("原账户：%1\n新账户：%2").arg(before, maskedAccount(name, account))};
        QCoro::Task<bool> asking = shell().confirm(context(), question);
        const bool go = co_await std::move(asking);
        // Nothing is returned rather than false, which would mean that the binding was tried and
        // failed.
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
    // When the masked name is empty the account stands alone, without brackets around it.
    const QString who = current.isEmpty() ? account : current + QStringLiteral("（") + account + QStringLiteral("）");
    const Shell::Confirmation question{.title = QStringLiteral("确定要更换微信收款账户吗？"),
                                       .content =
                                           QStringLiteral("当前账户：%1\n扫码绑定后，收账将转入新的微信账户").arg(who)};
    QCoro::Task<bool> asking = shell().confirm(context(), question);
    co_return co_await std::move(asking);
}
