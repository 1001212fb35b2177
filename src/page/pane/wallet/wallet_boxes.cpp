/*
 * Shows the photographer's wallet in two boxes, the payout accounts and the income figures, both
 * on the same rounded surface. Each box creates its widgets once in the constructor; setPhotog()
 * then rewrites the texts from the photographer it is given, or falls back to the wording without
 * data when there is none. Neither box loads data or binds an account itself: the account box
 * reports a click through bindRequested with the pay way, and the income box is for display alone.
 */
#include "page/pane/wallet/wallet_boxes.h"

#include "iconfont/icon_font.h"
#include "model/photog.h"
#include "page/widget/wallet/wallet_widgets.h"
#include "utils/wallet_text.h"
#include "widget/theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kItemWidth = 260;
const QString kNotLoaded = QStringLiteral("--");

struct Figure
{
    QString label;
    QString tip;
    bool money;
};

// The order is a contract: the constructor of WalletIncomeBox builds a cell per entry, and
// setPhotog() matches its texts to the cells by index. A new entry needs its text at the same
// place there, or texts.at(i) runs out of range.
const QList<Figure> &figures()
{
    static const QList<Figure> list{
        {QStringLiteral("累计收益"), QStringLiteral("历史总收益，包含已收账和待收账的金额"), true},
        {QStringLiteral("已收账"), QStringLiteral("已打款到绑定收款账户的金额（包含手续费）"), true},
        {QStringLiteral("待收账"), QStringLiteral("尚未收账的金额（包含手续费）"), true},
        {QStringLiteral("收账手续费"), QStringLiteral("收账时需要扣除的手续费比例（不包含微信方收取0.6%）"), false},
    };
    return list;
}

// With N for the name from payWayName(), a bound account reads "N账户" and an unbound one "点击绑定N账户".
QString itemText(int payWay, bool bound)
{
    const QString name = WalletText::payWayName(payWay);
    return bound ? name + QStringLiteral("账户") : QStringLiteral("点击绑定") + name + QStringLiteral("账户");
}

} // namespace

// Call it from the paintEvent() of the box: Qt lets a QPainter work on a widget only there.
void paintWalletBox(QWidget *box)
{
    QPainter p(box);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::paneBg);
    p.drawRoundedRect(QRectF(box->rect()), 10, 10);
}

WalletAccountBox::WalletAccountBox(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("walletAccountBox"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(24, 18, 24, 18);
    row->setSpacing(16);
    row->addWidget(Theme::label(QStringLiteral("我的账户"), {.px = 16, .weight = QFont::Medium}, this));
    row->addSpacing(8);
    m_wx = new WalletUi::AccountItem(IconNames::weixin, this);
    m_wx->setObjectName(QStringLiteral("bindWx"));
    m_ali = new WalletUi::AccountItem(IconNames::zhifubao, this);
    m_ali->setObjectName(QStringLiteral("bindAli"));
    for (WalletUi::AccountItem *item : {m_wx, m_ali}) {
        item->setFixedWidth(kItemWidth);
        row->addWidget(item);
    }
    row->addStretch(1);
    connect(m_wx, &QAbstractButton::clicked, this, [this] { Q_EMIT bindRequested(WalletText::kPayWayWx); });
    connect(m_ali, &QAbstractButton::clicked, this, [this] { Q_EMIT bindRequested(WalletText::kPayWayAli); });
    // Both items exist by now, so this gives them their first texts, the same as for unbound
    // accounts.
    setPhotog(std::nullopt);
}

void WalletAccountBox::setPhotog(const std::optional<Photog> &photog)
{
    // Without a photographer the wallet is empty too, so both tests below give false and the
    // accounts read as unbound.
    const std::optional<Wallet> wallet = photog ? std::optional<Wallet>(photog->wallet) : std::nullopt;
    const bool wx = wallet && wallet->hasWxAccount();
    const bool ali = wallet && wallet->hasAliAccount();
    // A bound WeChat account may come without a name: the tag still says it is bound.
    const auto tagOf = [](bool bound, const std::optional<QString> &name) {
        if (!bound)
            return QString();
        // The masked text is tested, not the name, so whatever masks to nothing is still shown as
        // bound.
        const QString masked = WalletText::maskName(name.value_or(QString()));
        return masked.isEmpty() ? QStringLiteral("已绑定") : masked;
    };
    m_wx->setContent(itemText(WalletText::kPayWayWx, wx), tagOf(wx, wallet ? wallet->name : std::nullopt));
    m_ali->setContent(itemText(WalletText::kPayWayAli, ali), tagOf(ali, wallet ? wallet->nameAlipay : std::nullopt));
}

void WalletAccountBox::paintEvent(QPaintEvent *)
{
    paintWalletBox(this);
}

WalletIncomeBox::WalletIncomeBox(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("walletIncomeBox"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 18, 24, 22);
    column->setSpacing(16);
    column->addWidget(Theme::label(QStringLiteral("我的收益"), {.px = 16, .weight = QFont::Medium}, this));
    auto *grid = new QHBoxLayout;
    grid->setSpacing(0);
    for (const Figure &f : figures()) {
        auto *cell = new QVBoxLayout;
        cell->setSpacing(8);
        auto *head = new QHBoxLayout;
        head->setSpacing(4);
        head->addWidget(Theme::label(f.label, {.px = 13, .color = Theme::textMuted}, this));
        auto *mark = new IconFont(IconNames::icon_question, 13, QStringLiteral("rgba(255,255,255,0.5)"), this);
        mark->setToolTip(f.tip);
        head->addWidget(mark);
        head->addStretch(1);
        cell->addLayout(head);
        auto *valueRow = new QHBoxLayout;
        valueRow->setSpacing(2);
        auto *sign = Theme::label(QStringLiteral("￥"), {.px = 15, .weight = QFont::Medium}, this);
        sign->setVisible(f.money);
        valueRow->addWidget(sign, 0, Qt::AlignBottom);
        auto *value = Theme::label(kNotLoaded, {.px = 26, .weight = QFont::Bold}, this);
        value->setObjectName(QStringLiteral("incomeValue"));
        valueRow->addWidget(value, 0, Qt::AlignBottom);
        valueRow->addStretch(1);
        cell->addLayout(valueRow);
        grid->addLayout(cell, 1);
        // Value and sign are appended together, so index i means the same figure in m_values,
        // m_signs and figures().
        m_values.append(value);
        m_signs.append(sign);
    }
    column->addLayout(grid);
}

void WalletIncomeBox::setPhotog(const std::optional<Photog> &photog)
{
    if (!photog) {
        for (int i = 0; i < m_values.size(); ++i) {
            m_values[i]->setText(kNotLoaded);
            m_signs[i]->setVisible(false);
        }
        return;
    }
    const Wallet &w = photog->wallet;
    // In the order of figures(): income, withdrawn, balance, fee rate.
    const QStringList texts{WalletText::money(w.income), WalletText::money(w.withdraw), WalletText::money(w.balance),
                            WalletText::feeRate(photog->feeRate)};
    for (int i = 0; i < m_values.size(); ++i) {
        m_values[i]->setText(texts.at(i));
        // Brings back the signs that the branch without a photographer hides; that of the fee rate
        // stays hidden.
        m_signs[i]->setVisible(figures().at(i).money);
    }
}

// Reads the labels back, so before loading it returns the placeholder for each figure.
QStringList WalletIncomeBox::values() const
{
    QStringList out;
    for (const QLabel *v : m_values)
        out << v->text();
    return out;
}

void WalletIncomeBox::paintEvent(QPaintEvent *)
{
    paintWalletBox(this);
}
