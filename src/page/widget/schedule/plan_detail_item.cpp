#include "page/widget/schedule/plan_detail_item.h"

#include "controller/schedule/plan_rules.h"
#include "page/widget/custom/icon_button.h"
#include "page/widget/custom/kit_glyphs.h"
#include "page/widget/custom/menu_flyout.h"
#include "page/widget/custom/text_button.h"
#include "page/widget/project/project_glyphs.h"
#include "page/widget/schedule/plan_detail_opener.h"
#include "page/widget/schedule/plan_edit_dialog.h"
#include "page/widget/schedule/plan_item_actions.h"
#include "page/widget/schedule/schedule_glyphs.h"
#include "utils/common_util.h"
#include "utils/date_format_util.h"
#include "widget/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kPadding = 12;

QLabel *text(const QString &s, int px, const QColor &color, QFont::Weight weight = QFont::Normal)
{
    auto *l = new QLabel(s);
    // Names, numbers and titles come from clients: never read as markup.
    l->setTextFormat(Qt::PlainText);
    l->setFont(Theme::font(px, weight));
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(Theme::css(color)));
    return l;
}

QString elided(const QString &s, int px, QFont::Weight weight, int width)
{
    return QFontMetrics(Theme::font(px, weight)).elidedText(s, Qt::ElideRight, width);
}

// The flat 24 px buttons under the card's text.
class CardButton final : public QAbstractButton
{
public:
    CardButton(const QString &label, bool chevron, QWidget *parent = nullptr)
        : QAbstractButton(parent)
        , m_chevron(chevron)
    {
        setText(label);
        setFont(Theme::font(12));
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setFixedHeight(24);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(underMouse() ? QColor(255, 255, 255, 0x29) : QColor(255, 255, 255, 0x14));
        p.drawRoundedRect(QRectF(rect()), Theme::kRadius, Theme::kRadius);
        const int right = m_chevron ? 20 : 8;
        p.setPen(Theme::textPrimary);
        p.setFont(font());
        p.drawText(QRect(8, 0, width() - 8 - right, height()), Qt::AlignVCenter | Qt::AlignLeft,
                   fontMetrics().elidedText(text(), Qt::ElideRight, width() - 8 - right));
        if (m_chevron)
            KitGlyphs::chevron(KitGlyphs::Direction::Right)
                .paint(p, QRectF(width() - 18, (height() - 12) / 2.0, 12, 12), Theme::textSecondary);
    }

private:
    bool m_chevron;
};

} // namespace

PlanDetailItem::PlanDetailItem(const Plan &plan, QWidget *parent)
    : QWidget(parent)
    , m_plan(plan)
    , m_menu(new MenuFlyout(this))
{
    setObjectName(QStringLiteral("planDetailItem"));
    setFixedWidth(kWidth);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    m_menu->setBarrierColor(Flyout::kMenuBarrier);
    const int inner = kWidth - 2 * kPadding;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, 10, kPadding, 10);
    column->setSpacing(6);

    // Name, then the clock and the time.
    auto *top = new QHBoxLayout;
    top->setSpacing(4);
    const QString time = DateFormatUtil::formatHours(plan.time);
    const int timeWidth = QFontMetrics(Theme::font(12)).horizontalAdvance(time) + 14 + 4;
    QLabel *name =
        text(elided(plan.name, 14, QFont::Medium, inner - timeWidth - 8), 14, Theme::textPrimary, QFont::Medium);
    name->setObjectName(QStringLiteral("planName"));
    top->addWidget(name, 1);
    auto *clock = new IconButton(ProjectGlyphs::clock(), 12, this);
    clock->setTint(Theme::textSecondary, Theme::textSecondary);
    clock->setHoverFill(Qt::transparent);
    clock->setFixedSize(14, 14);
    clock->setAttribute(Qt::WA_TransparentForMouseEvents);
    top->addWidget(clock);
    top->addWidget(text(time, 12, Theme::textSecondary));
    column->addLayout(top);

    QLabel *mobile = text(CommonUtil::formatMobile(plan.mobile), 20, Theme::textPrimary, QFont::Medium);
    mobile->setObjectName(QStringLiteral("planMobile"));
    column->addWidget(mobile);

    if (plan.combo || plan.price) {
        QString offer = plan.combo ? plan.combo->title : QString();
        if (plan.combo && plan.price)
            offer += QStringLiteral("｜");
        if (plan.price)
            offer += QStringLiteral("￥") + PlanRules::yuanText(*plan.price);
        QLabel *offerLabel = text(elided(offer, 12, QFont::Normal, inner), 12, Theme::textPrimary);
        offerLabel->setObjectName(QStringLiteral("planOffer"));
        column->addWidget(offerLabel);
    }
    QLabel *pay = text(QStringLiteral("付款情况：") + plan.payStatusDesc(), 12, Theme::textMuted);
    pay->setObjectName(QStringLiteral("planPay"));
    column->addWidget(pay);

    auto *statusRow = new QHBoxLayout;
    QLabel *status = text(plan.statusDesc(), 10, QColor(Qt::black), QFont::Medium);
    status->setObjectName(QStringLiteral("planStatus"));
    status->setStyleSheet(QStringLiteral("color: black; background: %1; border-radius: 9px; padding: 1px 8px 2px 8px;")
                              .arg(Theme::css(plan.statusColor())));
    statusRow->addWidget(status);
    statusRow->addStretch(1);
    auto *more = new IconButton(KitGlyphs::more(), 16, this);
    more->setObjectName(QStringLiteral("planMore"));
    more->setFixedSize(24, 24);
    m_more = more;
    statusRow->addWidget(more);
    column->addLayout(statusRow);

    if (plan.project) {
        auto *b = new CardButton(QStringLiteral("项目：") + plan.project->title, true, this);
        b->setObjectName(QStringLiteral("planProject"));
        m_projectButton = b;
        column->addWidget(b);
        const qint64 projectId = plan.project->id;
        connect(b, &QAbstractButton::clicked, this,
                [this, projectId] { PlanItemActions::openProject(QPointer<QWidget>(this), projectId); });
    } else if (plan.status == 0 || plan.status == 1) {
        auto *b = new CardButton(QStringLiteral("+ 创建选片项目"), false, this);
        b->setObjectName(QStringLiteral("planCreateProject"));
        m_createButton = b;
        column->addWidget(b);
        connect(b, &QAbstractButton::clicked, this,
                [this] { PlanItemActions::createProject(QPointer<QWidget>(this), m_plan); });
    }

    // "More" opens on the release of a tap, at the point of the tap.
    more->installEventFilter(this);
}

bool PlanDetailItem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_more && event->type() == QEvent::MouseButtonRelease) {
        const auto *release = static_cast<QMouseEvent *>(event);
        const QPoint at = release->position().toPoint();
        if (release->button() == Qt::LeftButton && m_more->rect().contains(at))
            showRightMenu(m_more->mapTo(this, at));
    }
    return QWidget::eventFilter(watched, event);
}

PlanDetailItem::~PlanDetailItem() = default;

void PlanDetailItem::showRightMenu(const QPoint &pos)
{
    QPointer<QWidget> card(this);
    const Plan plan = m_plan;
    QList<MenuEntry> statusEntries;
    for (const PlanRules::Choice &choice : PlanRules::statusChoices(plan))
        statusEntries << MenuEntry::item(choice.text,
                                         [card, plan, choice] { PlanItemActions::chooseStatus(card, plan, choice); });
    QList<MenuEntry> payEntries;
    for (const PlanRules::Choice &choice : PlanRules::payChoices(plan)) {
        const qint64 value = choice.value;
        payEntries << MenuEntry::item(choice.text,
                                      [card, plan, value] { PlanItemActions::changePayStatus(card, plan, value); });
    }
    m_menu->setEntries({
        MenuEntry::item(
            QStringLiteral("复制信息"),
            [card, plan] {
                if (card)
                    PlanItemActions::copy(card, plan);
            },
            ScheduleGlyphs::copy()),
        MenuEntry::item(
            QStringLiteral("编辑内容"), [plan] { PlanEditDialog::open({.id = plan.id}); }, ScheduleGlyphs::pencil()),
        MenuEntry::submenu(QStringLiteral("变更状态为"), statusEntries, ProjectGlyphs::refresh()),
        MenuEntry::submenu(QStringLiteral("变更付款情况"), payEntries, ScheduleGlyphs::sheet()),
        MenuEntry::item(
            QStringLiteral("删除"), [card, plan] { PlanItemActions::remove(card, plan); }, ScheduleGlyphs::bin()),
    });
    m_menu->showAtPoint(this, pos);
}

void PlanDetailItem::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = m_plan.statusColor();
    fill.setAlphaF(fill.alphaF() * (m_hovering ? 0.2 : 0.08));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()), Theme::kRadius, Theme::kRadius);
}

void PlanDetailItem::enterEvent(QEnterEvent *event)
{
    m_hovering = true;
    update();
    QWidget::enterEvent(event);
}

void PlanDetailItem::leaveEvent(QEvent *event)
{
    m_hovering = false;
    update();
    QWidget::leaveEvent(event);
}

void PlanDetailItem::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void PlanDetailItem::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    const bool inside = rect().contains(event->position().toPoint());
    if (event->button() == Qt::RightButton && inside) {
        showRightMenu(event->position().toPoint());
    } else if (event->button() == Qt::LeftButton && m_pressed && inside) {
        m_pressed = false;
        openPlanDetailDialog(this, m_plan);
    }
}
