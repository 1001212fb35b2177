/*
 * Lets the user pick a payout way for one order and sends the withdrawal. On opening,
 * preWithdraw() asks which ways are allowed, and rebuild() enables the rows from that answer and
 * shows the order's state. A click runs choose(): recheck the order, make sure the account is
 * bound, open WithdrawConfirmDialog, then withdraw. Each of these waits is a co_await during which
 * the dialog may be destroyed, so the coroutines test a QPointer before they touch a member again.
 * WithdrawConfirmDialog returns the pay way as its result, or nothing when cancelled.
 */
#include "page/widget/wallet/withdraw_dialog.h"

#include "controller/home_controller.h"
#include "controller/wallet/wallet_controller.h"
#include "iconfont/icon_font.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/text_button.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/navigation/view_util_web_page.h"
#include "page/widget/wallet/wallet_widgets.h"
#include "utils/wallet_text.h"
#include "widget/theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Used when there is no pre-check answer, and also when the answer carries no message for the way.
const QString kUnavailable = QStringLiteral("该收账方式当前不可用");

// The key of a way's object in the pre-check answer, as isAble() and reason() look it up.
QString wayKey(int payWay)
{
    return payWay == WalletText::kPayWayAli ? QStringLiteral("ali") : QStringLiteral("wx");
}

// As in the helpers below, any value other than kPayWayAli is treated as WeChat.
bool isBound(int payWay, const Wallet &wallet)
{
    return payWay == WalletText::kPayWayAli ? wallet.hasAliAccount() : wallet.hasWxAccount();
}

QString holderName(int payWay, const Wallet &wallet)
{
    // The WeChat holder sits in the plain `name` field, the Alipay one in `nameAlipay`. A missing
    // value becomes an empty string, which boundTag() and accountText() can handle.
    return (payWay == WalletText::kPayWayAli ? wallet.nameAlipay : wallet.name).value_or(QString());
}

QString account(int payWay, const Wallet &wallet)
{
    return (payWay == WalletText::kPayWayAli ? wallet.accountAlipay : wallet.account).value_or(QString());
}

// The tag of a bound way: the masked holder, or "已绑定" when the service sent no name.
QString boundTag(int payWay, const Wallet &wallet)
{
    if (!isBound(payWay, wallet))
        return {};
    const QString name = WalletText::maskName(holderName(payWay, wallet));
    return name.isEmpty() ? QStringLiteral("已绑定") : name;
}

} // namespace

// The dialog keeps its own copy of the order. Either pointer may be null: without `home` there is
// no wallet and the fee rate is 0, and without `controller` nothing is asked or sent.
WithdrawDialog::WithdrawDialog(WalletController *controller, HomeController *home, ProjectOrder order, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_home(home)
    , m_order(std::move(order))
{
    setObjectName(QStringLiteral("withdrawDialog"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 4, 24, 24);
    column->setSpacing(6);
    column->addWidget(Theme::label(QStringLiteral("收账金额"), {.px = 13, .color = Theme::textMuted}, this), 0,
                      Qt::AlignHCenter);

    auto *amountRow = new QHBoxLayout;
    amountRow->setSpacing(2);
    amountRow->addStretch(1);
    amountRow->addWidget(Theme::label(QStringLiteral("￥"), {.px = 18, .weight = QFont::Medium}, this), 0,
                         Qt::AlignBottom);
    auto *amount = Theme::label(WalletText::money(m_order.amount), {.px = 32, .weight = QFont::Bold}, this);
    amount->setObjectName(QStringLiteral("withdrawAmount"));
    amountRow->addWidget(amount, 0, Qt::AlignBottom);
    amountRow->addStretch(1);
    column->addLayout(amountRow);

    m_fee = Theme::label(QString(), {.px = 13, .color = Theme::textSecondary}, this);
    m_fee->setObjectName(QStringLiteral("withdrawFee"));
    column->addWidget(m_fee, 0, Qt::AlignHCenter);

    auto *noteRow = new QHBoxLayout;
    noteRow->setSpacing(4);
    noteRow->addStretch(1);
    auto *note = Theme::label(QStringLiteral("不含微信官方收取的0.6%"), {.px = 12, .color = Theme::textMuted}, this);
    noteRow->addWidget(note);
    auto *info = new IconFont(IconNames::icon_question, 12, QStringLiteral("rgba(255,255,255,0.5)"), this);
    noteRow->addWidget(info);
    noteRow->addStretch(1);
    const QString channelFee = QStringLiteral("客户在支付时，微信官方会直接收取0.6%的通道费");
    note->setToolTip(channelFee);
    info->setToolTip(channelFee);
    column->addLayout(noteRow);
    // Why the order cannot go now (on its way, taken, its outcome not known),
    // or what is known of an earlier request.
    m_state = Theme::label(QString(), {.px = 12, .color = Theme::attention}, this);
    m_state->setObjectName(QStringLiteral("withdrawState"));
    m_state->setAlignment(Qt::AlignCenter);
    m_state->setWordWrap(true);
    column->addWidget(m_state);
    auto *askService = new TextButton(QStringLiteral("联系客服"), TextButton::Tone::Accent, this);
    askService->setObjectName(QStringLiteral("askService"));
    askService->setCursor(Qt::PointingHandCursor);
    askService->setPixelSize(12);
    connect(askService, &QAbstractButton::clicked, this,
            [this] { ViewUtil::openWebPage(this, AppSettings::WebPage::CustomerService); });
    m_askService = askService;
    column->addWidget(m_askService, 0, Qt::AlignHCenter);
    column->addSpacing(18);

    m_wx = new WalletUi::AccountItem(IconNames::weixin, this);
    m_wx->setObjectName(QStringLiteral("payWayWx"));
    m_ali = new WalletUi::AccountItem(IconNames::zhifubao, this);
    m_ali->setObjectName(QStringLiteral("payWayAli"));
    column->addWidget(m_wx);
    column->addWidget(m_ali);
    column->addStretch(1);
    // The returned task is dropped; a QCoro coroutine runs on without it. That is why choose() has
    // to watch for the dialog's end itself.
    connect(m_wx, &QAbstractButton::clicked, this, [this] { choose(WalletText::kPayWayWx); });
    connect(m_ali, &QAbstractButton::clicked, this, [this] { choose(WalletText::kPayWayAli); });
    if (m_home)
        connect(m_home, &Controller::changed, this, &WithdrawDialog::rebuild);
    if (m_controller) {
        // The signal names an order, and notices about other orders are passed over.
        connect(m_controller, &WalletController::withdrawChanged, this, [this](const QString &orderId) {
            if (orderId == m_order.id)
                rebuild();
        });
    }

    // Runs before the question goes out, so both rows start disabled with the kUnavailable tooltip
    // until preWithdraw() has its answer.
    rebuild();
    preWithdraw();
}

RouteHandle WithdrawDialog::open(WalletController *controller, HomeController *home, const ProjectOrder &order)
{
    CommonDialog::Options options;
    options.width = kWidth;
    options.height = kHeight;
    return CommonDialog::open(new CommonDialog(options, new WithdrawDialog(controller, home, order)));
}

// Read from the controller at each call and returned as a copy, so a caller can hold it across a
// co_await while the photographer's data changes.
std::optional<Wallet> WithdrawDialog::wallet() const
{
    if (m_home && m_home->photog())
        return m_home->photog()->wallet;
    return std::nullopt;
}

WalletUi::AccountItem *WithdrawDialog::item(int payWay) const
{
    return payWay == WalletText::kPayWayAli ? m_ali : m_wx;
}

bool WithdrawDialog::isAble(const std::optional<QJsonObject> &preCheck, int payWay)
{
    if (!preCheck)
        return false;
    // A missing way or field ends in a value that is not a bool, so the way stays closed. Only a
    // real JSON true opens it: {"ali":{"able":true}} does, while 1 or "true" does not.
    const QJsonValue able = preCheck->value(wayKey(payWay)).toObject().value(QStringLiteral("able"));
    return able.isBool() && able.toBool();
}

QString WithdrawDialog::reason(const std::optional<QJsonObject> &preCheck, int payWay)
{
    const QString msg =
        preCheck ? preCheck->value(wayKey(payWay)).toObject().value(QStringLiteral("msg")).toString() : QString();
    return msg.isEmpty() ? kUnavailable : msg;
}

void WithdrawDialog::rebuild()
{
    const qint64 feeRate = m_home && m_home->photog() ? m_home->photog()->feeRate : 0;
    m_fee->setText(QStringLiteral("手续费") + WalletText::feeRate(feeRate));
    const std::optional<Wallet> w = wallet();
    for (const int payWay : {WalletText::kPayWayWx, WalletText::kPayWayAli}) {
        WalletUi::AccountItem *it = item(payWay);
        it->setContent(QStringLiteral("收账到") + WalletText::payWayName(payWay), w ? boundTag(payWay, *w) : QString());
        const bool able = isAble(m_preCheck, payWay);
        // Setting the enabled state also dims or restores the row through
        // AccountItem::changeEvent(). An allowed way gets an empty tooltip, which clears an
        // earlier reason.
        it->setEnabled(able);
        it->setToolTip(able ? QString() : reason(m_preCheck, payWay));
    }
    // What the dialog shows of the withdrawal, asked once.
    const WithdrawLook look = WalletController::withdrawLook(m_order);
    // The kept reason from the last attempt counts only while the order is Free. Once the order is
    // in another state, that state's own note must show; until then m_unkept takes precedence over
    // look.note.
    if (look.state != WithdrawState::Free)
        m_unkept.clear();
    const QString note = m_unkept.isEmpty() ? look.note : m_unkept;
    m_state->setText(note);
    m_state->setVisible(!note.isEmpty());
    m_askService->setVisible(look.askService);
}

QCoro::Task<> WithdrawDialog::preWithdraw()
{
    QPointer<WithdrawDialog> self(this);
    if (!m_controller)
        co_return;
    QCoro::Task<std::optional<QJsonObject>> asking = m_controller->preWithdraw(m_order);
    std::optional<QJsonObject> preCheck = co_await std::move(asking);
    // `self` is tested first because every member is gone once it is null. An empty answer that
    // gets past this point leaves both rows disabled.
    if (!self || !Controller::isShown(self))
        co_return; // closed meanwhile
    m_preCheck = std::move(preCheck);
    rebuild();
}

QCoro::Task<> WithdrawDialog::choose(int payWay)
{
    // Checked again here, whatever the row's look says; without a controller there is nobody to
    // ask.
    if (!isAble(m_preCheck, payWay) || !m_controller)
        co_return;
    QPointer<WithdrawDialog> self(this);
    // The order may be on its way from this dialog (its ring closed by Esc),
    // from one closed meanwhile or from before a sign-out, or its outcome not
    // known yet: it goes out once.
    if (m_choosing) {
        // A click during a running attempt starts nothing. It is answered with the reason if the
        // order is blocked, and silently ignored otherwise.
        if (const QString block = WalletController::withdrawLook(m_order).block; !block.isEmpty())
            ViewUtil::showInfoBar(this, {.title = block, .severity = ViewUtil::Severity::Info});
        co_return;
    }
    // Set before the first wait, so a second click during the recheck ends in the branch above
    // instead of starting a second withdrawal.
    m_choosing = true;
    QCoro::Task<QString> checking = m_controller->recheckWithdraw(m_order, this);
    const QString block = co_await std::move(checking);
    if (!self)
        co_return;
    m_choosing = false;
    // After the recheck the dialog may still exist but be closed, or the controller may be gone;
    // either ends the attempt here.
    if (!Controller::isShown(self) || !m_controller)
        co_return;
    if (!block.isEmpty()) {
        ViewUtil::showInfoBar(this, {.title = block, .severity = ViewUtil::Severity::Info});
        co_return;
    }
    // Read only after the recheck, to use the wallet as it is now. An allowed way may still have
    // no account bound, so this is tested apart from isAble().
    const std::optional<Wallet> w = wallet();
    if (!w || !isBound(payWay, *w)) {
        ViewUtil::showInfoBar(this,
                              {.title = QStringLiteral("你还没有绑定%1收款账户").arg(WalletText::payWayName(payWay))});
        co_return;
    }
    // Taken again for the confirmation and the request. There is no co_await between the release
    // above and this line, so no other click can slip in.
    m_choosing = true;
    // An order offered again after an earlier request was never told: the
    // confirmation says it again, as the last thing read before it goes.
    const WithdrawLook look = WalletController::withdrawLook(m_order);
    // Only a Free order's note is passed on; in other states the text is empty and the
    // confirmation shows no extra line.
    const QString earlier = look.state == WithdrawState::Free ? look.note : QString();
    const RouteHandle confirmation = WithdrawConfirmDialog::open(payWay, *w, earlier);
    // Valid only after the confirm button, and then it holds the pay way as an int. Cancelling
    // leaves it invalid.
    const QVariant confirmed = co_await confirmation.result();
    if (!self)
        co_return;
    if (!confirmed.isValid() || !Controller::isShown(self) || !m_controller) {
        // Without this release, a cancelled confirmation would leave the rows unresponsive for the
        // rest of the dialog's life.
        m_choosing = false;
        co_return;
    }
    QCoro::Task<WithdrawOutcome> withdrawing = m_controller->withdraw(m_order, confirmed.toInt(), this);
    const WithdrawOutcome outcome = co_await std::move(withdrawing);
    if (!self)
        co_return;
    m_choosing = false;
    // The reason goes into m_unkept and rebuild() puts it in the state line, so it stays readable
    // in the open dialog rather than passing by in an info bar.
    if (outcome == WithdrawOutcome::Unkept && m_controller) {
        m_unkept = m_controller->unkeptWhy();
        rebuild();
    }
    // These three outcomes end the dialog's work. Any other, Unkept among them, leaves it open for
    // another try.
    const bool closes =
        outcome == WithdrawOutcome::Done || outcome == WithdrawOutcome::Taken || outcome == WithdrawOutcome::Unsettled;
    if (closes && Controller::isShown(self))
        CommonDialog::closeOf(this);
}

// Shows the chosen account in masked form as a last check. It sends nothing itself: its only
// output is the result it closes with.
WithdrawConfirmDialog::WithdrawConfirmDialog(int payWay, const Wallet &wallet, const QString &earlier, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("withdrawConfirmDialog"));
    auto *column = new QVBoxLayout(this);
    // The header strip above is empty but for its close button: the heading
    // keeps clear of it.
    column->setContentsMargins(28, kHeadingGap, 28, 24);
    column->setSpacing(14);
    auto *heading = Theme::label(QStringLiteral("确认收款到%1账户？").arg(WalletText::payWayName(payWay)),
                                 {.px = 17, .weight = QFont::Medium}, this);
    heading->setObjectName(QStringLiteral("confirmHeading"));
    column->addWidget(heading, 0, Qt::AlignHCenter);

    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("accountBox"));
    box->setStyleSheet(
        QStringLiteral("QWidget#accountBox { background: %1; border-radius: 6px; }").arg(Theme::css(Theme::surface)));
    auto *boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(16, 14, 16, 14);
    boxRow->setSpacing(10);
    boxRow->addWidget(new IconFont(WalletUi::payWayIcon(payWay), 16, QString(), box));
    auto *who = Theme::label(accountText(payWay, wallet), {}, box);
    who->setObjectName(QStringLiteral("confirmAccount"));
    boxRow->addWidget(who, 1);
    column->addWidget(box);

    auto *warning = Theme::label(QStringLiteral("* 请确认收账账户，账户错误金额将无法退回!"),
                                 {.px = 12, .color = Theme::textMuted}, this);
    warning->setWordWrap(true);
    column->addWidget(warning);
    // The same test in open() adds kEarlierHeight, so the window is taller exactly when this line
    // is there.
    if (!earlier.isEmpty()) {
        auto *said = Theme::label(earlier, {.px = 12, .color = Theme::attention, .wrap = true}, this);
        said->setObjectName(QStringLiteral("confirmEarlier"));
        column->addWidget(said);
    }
    column->addStretch(1);

    QPushButton *ok = WalletUi::addCancelOk(this, column);
    // The pay way itself is the result, which choose() reads back and hands to withdraw().
    connect(ok, &QPushButton::clicked, this, [this, payWay] { CommonDialog::closeOf(this, payWay); });
}

RouteHandle WithdrawConfirmDialog::open(int payWay, const Wallet &wallet, const QString &earlier)
{
    CommonDialog::Options options;
    options.width = kWidth;
    options.height = earlier.isEmpty() ? kHeight : kHeight + kEarlierHeight;
    return CommonDialog::open(new CommonDialog(options, new WithdrawConfirmDialog(payWay, wallet, earlier)));
}

// Joins the masked name and account, leaving out whichever is empty. Name "A*B" with masked
// account "X" gives "A*B（X）"; the name alone gives "A*B", the account alone "X", and with neither
// the text is empty.
QString WithdrawConfirmDialog::accountText(int payWay, const Wallet &wallet)
{
    const QString name = WalletText::maskName(holderName(payWay, wallet));
    const QString masked = WalletText::maskAccount(account(payWay, wallet));
    if (name.isEmpty())
        return masked;
    return masked.isEmpty() ? name : name + QStringLiteral("（") + masked + QStringLiteral("）");
}
