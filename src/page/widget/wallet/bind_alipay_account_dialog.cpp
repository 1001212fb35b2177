/*
 * Collects an account and a holder's name, checks their form and returns them as the dialog's
 * result. The button and the Return key in the name box both lead to confirm(), which passes the
 * texts to check(). A Problem is shown in an info bar and leaves the dialog open with the entries
 * intact; otherwise the dialog closes with a map of the two texts. The patterns are static, so
 * they are built once and shared.
 */
#include "page/widget/wallet/bind_alipay_account_dialog.h"

#include "model/photog.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/wallet/wallet_widgets.h"
#include "utils/wallet_text.h"
#include "widget/theme.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// Matched against the whole text as typed.
const QRegularExpression &mobilePattern()
{
    // Takes exactly 11 digits: 13 to 19, one more digit, then eight. 13800000000 passes; a number
    // starting with 12, or one with spaces or a country code, does not.
    static const QRegularExpression re(QStringLiteral(R"(^((13\d)|(14\d)|(15\d)|(16\d)|(17\d)|(18\d)|(19\d))\d{8}$)"));
    return re;
}

const QRegularExpression &emailPattern()
{
    static const QRegularExpression re(QStringLiteral(
        R"(^(([^<>()[\]\\.,;:\s@"]+(\.[^<>()[\]\\.,;:\s@"]+)*)|(".+"))@((\[\d{1,3}\.\d{1,3}\.\d{1,3}\.\d{1,3}\])|(([a-zA-Z\-\d]+\.)+[a-zA-Z]{2,}))$)"));
    return re;
}

const QRegularExpression &namePattern()
{
    // At least two characters, each from U+4E00 to U+9FA5; a Latin letter or a space anywhere
    // makes the name fail.
    static const QRegularExpression re(QStringLiteral(R"(^[\x{4e00}-\x{9fa5}]{2,}$)"));
    return re;
}

QLineEdit *box(const QString &placeholder, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    // Typed and pasted text is cut at this length, so confirm() reads at most 30 characters from
    // either box.
    edit->setMaxLength(BindAlipayAccountDialog::kMaxChars);
    edit->setPlaceholderText(placeholder);
    edit->setMinimumHeight(36);
    edit->setFont(Theme::font(14));
    return edit;
}

// "支付宝账号" and, when one is bound, its masked form beside it.
QWidget *fieldLabel(const QString &text, const QString &current, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(Theme::label(text, {.weight = QFont::Medium}, row));
    // An empty text means nothing to hint at, so only the label is built. The constructor relies
    // on this when no account is bound.
    if (!current.isEmpty()) {
        auto *hint = Theme::label(QStringLiteral("当前：") + current, {.px = 12, .color = Theme::textMuted}, row);
        hint->setObjectName(QStringLiteral("currentHint"));
        layout->addWidget(hint);
    }
    layout->addStretch(1);
    return row;
}

} // namespace

BindAlipayAccountDialog::BindAlipayAccountDialog(const std::optional<Wallet> &current, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("bindAlipayAccountDialog"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(28, 12, 28, 24);
    column->setSpacing(10);

    // The bound values never appear in the clear: hints show them masked and
    // the boxes start empty.
    const bool bound = current && current->hasAliAccount();
    column->addWidget(
        fieldLabel(QStringLiteral("支付宝账号"),
                   bound ? WalletText::maskAccount(current->accountAlipay.value_or(QString())) : QString(), this));
    m_account = box(QStringLiteral("输入支付宝账号（一般为手机号或邮箱）"), this);
    m_account->setObjectName(QStringLiteral("accountBox"));
    column->addWidget(m_account);
    column->addSpacing(6);
    column->addWidget(fieldLabel(QStringLiteral("支付宝姓名"),
                                 bound ? WalletText::maskName(current->nameAlipay.value_or(QString())) : QString(),
                                 this));
    m_name = box(QStringLiteral("输入已实名认证过的真实姓名"), this);
    m_name->setObjectName(QStringLiteral("nameBox"));
    column->addWidget(m_name);
    column->addWidget(Theme::label(QStringLiteral("* 填写错误或未实名认证过的姓名会导致收账失败"),
                                   {.px = 12, .color = Theme::textMuted}, this));
    column->addStretch(1);

    // The cancel button is already wired to close without a result; only the returned button needs
    // a connection here.
    QPushButton *ok = WalletUi::addCancelOk(this, column);
    connect(ok, &QPushButton::clicked, this, &BindAlipayAccountDialog::confirm);
    connect(m_name, &QLineEdit::returnPressed, this, &BindAlipayAccountDialog::confirm);
}

RouteHandle BindAlipayAccountDialog::open(const std::optional<Wallet> &current)
{
    CommonDialog::Options options;
    options.width = kWidth;
    options.height = kHeight;
    options.title = QStringLiteral("绑定支付宝账户");
    return CommonDialog::open(new CommonDialog(options, new BindAlipayAccountDialog(current)));
}

// The first failing test decides the message, and the account is tested before the name. Empty
// entries are caught before the patterns to get their own wording. Nothing is trimmed: a phone
// number with a trailing space is refused for its form. With 13800000000 and a one-character name,
// the account passes and the name is refused.
std::optional<BindAlipayAccountDialog::Problem> BindAlipayAccountDialog::check(const QString &account,
                                                                               const QString &name)
{
    if (account.isEmpty())
        return Problem{QStringLiteral("请填写支付宝账号"), {}};
    if (!mobilePattern().match(account).hasMatch() && !emailPattern().match(account).hasMatch())
        return Problem{QStringLiteral("账号格式错误："), QStringLiteral("通常是手机号或邮箱")};
    if (name.isEmpty())
        return Problem{QStringLiteral("请填写支付宝姓名"), {}};
    if (!namePattern().match(name).hasMatch())
        return Problem{QStringLiteral("请填写有效的真实姓名"), {}};
    return std::nullopt;
}

void BindAlipayAccountDialog::confirm()
{
    const QString account = m_account->text();
    const QString name = m_name->text();
    if (const auto problem = check(account, name)) {
        ViewUtil::showInfoBar(this, {.title = problem->title, .content = problem->content});
        return;
    }
    // The keys are what the opener reads from the result. The texts are the very ones that passed
    // check().
    CommonDialog::closeOf(this, QVariantMap{{QStringLiteral("account"), account}, {QStringLiteral("name"), name}});
}
