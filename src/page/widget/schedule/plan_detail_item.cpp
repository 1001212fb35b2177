/*
 * Draws one plan as a card, with its texts painted by the card itself and real child buttons only
 * for "more" and the project action. setPlan stores the plan, adds up the height its lines need
 * and places the buttons; paintEvent then walks down the same rows with the same constants. The
 * two must agree on which rows exist, or text and buttons drift apart. Clicks and menu choices are
 * handed on with a copy of the plan or its id, and the card keeps showing the plan it has until
 * setPlan is called again.
 */
#include "page/widget/schedule/plan_detail_item.h"

#include "controller/schedule/plan_rules.h"
#include "page/widget/custom/icon_button.h"
#include "page/widget/custom/kit_glyphs.h"
#include "page/widget/custom/menu_flyout.h"
#include "page/widget/project/project_glyphs.h"
#include "page/widget/schedule/plan_detail_opener.h"
#include "page/widget/schedule/plan_edit_dialog.h"
#include "page/widget/schedule/plan_item_actions.h"
#include "page/widget/schedule/schedule_glyphs.h"
#include "utils/common_util.h"
#include "utils/date_format_util.h"
#include "widget/theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// These sizes are shared by setPlan, placeButtons and paintEvent. A row added or resized has to be
// counted in all three places.
constexpr int kPadding = 12;
constexpr int kTop = 10;
constexpr int kGap = 6;
constexpr int kNameRow = 20;
constexpr int kMobileRow = 28;
constexpr int kSmallRow = 18;
constexpr int kStatusRow = 24;
constexpr int kButtonRow = 24;

// The flat 24 px buttons under the card's text.
class CardButton final : public QAbstractButton
{
public:
    // WA_Hover makes Qt repaint the button when the pointer enters or leaves, which keeps the
    // underMouse test in paintEvent up to date.
    CardButton(const QString &label, bool chevron, QWidget *parent = nullptr)
        : QAbstractButton(parent)
        , m_chevron(chevron)
    {
        setText(label);
        setFont(Theme::font(12));
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setFixedHeight(kButtonRow);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(underMouse() ? QColor(255, 255, 255, 0x29) : QColor(255, 255, 255, 0x14));
        p.drawRoundedRect(QRectF(rect()), Theme::kRadius, Theme::kRadius);
        // Keeps room for the arrow. At a width of 209 the text gets 209 - 8 - 20 = 181 px and ends
        // at 189, and the arrow covers 191 to 203; without an arrow the text gets 193 px.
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

public:
    // The arrow also sets the text's right margin, so the whole button is repainted.
    void setChevron(bool chevron)
    {
        m_chevron = chevron;
        update();
    }
};

} // namespace

PlanDetailItem::PlanDetailItem(const Plan &plan, QWidget *parent)
    : QWidget(parent)
    , m_menu(new MenuFlyout(this))
{
    // The card draws its texts itself, and takes another plan in place: a day
    // of many plans shows its cards without a widget per line.
    setObjectName(QStringLiteral("planDetailItem"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    m_menu->setBarrierColor(Flyout::kMenuBarrier);

    auto *more = new IconButton(KitGlyphs::more(), 16, this);
    more->setObjectName(QStringLiteral("planMore"));
    more->setFixedSize(24, 24);
    m_more = more;
    // "More" opens on the release of a tap, at the point of the tap.
    more->installEventFilter(this);
    // Has to come after m_more is set, because setPlan ends in placeButtons, which moves that
    // button without a null check.
    setPlan(plan);
}

// Can be called again at any time to reuse the card. The steps are in order: the action button is
// shown or hidden first, since placeButtons reads its hidden state, and the size is fixed before
// the buttons are placed from the bottom edge.
void PlanDetailItem::setPlan(const Plan &plan)
{
    m_plan = plan;
    setAccessibleName(plan.name); // the name it draws at its top
    // The bound project's button, or the one that creates a project while the plan is not over.
    const bool project = plan.project.has_value();
    // Without a bound project, only the statuses 0 and 1 offer to create one; with any other
    // status the card has no action button and is 30 px shorter.
    const bool create = !project && (plan.status == 0 || plan.status == 1);
    // One button serves both purposes. It is made the first time a plan needs it, then kept and
    // hidden or relabelled for later plans.
    if ((project || create) && !m_action) {
        m_action = new CardButton(QString(), true, this);
        // Connected once, so the handler reads m_plan at the moment of the click and acts on the
        // plan shown then, not on the one the button was made for.
        connect(m_action, &QAbstractButton::clicked, this, [this] {
            if (m_plan.project)
                PlanItemActions::openProject(QPointer<QWidget>(this), m_plan.project->id);
            else
                PlanItemActions::createProject(QPointer<QWidget>(this), m_plan);
        });
    }
    if (m_action) {
        // The cast holds because m_action is only ever assigned the CardButton made above.
        auto *button = static_cast<CardButton *>(m_action);
        button->setChevron(project);
        m_action->setText(project ? QStringLiteral("项目：") + plan.project->title : QStringLiteral("+ 创建选片项目"));
        m_action->setObjectName(project ? QStringLiteral("planProject") : QStringLiteral("planCreateProject"));
        m_action->setVisible(project || create);
    }

    // With all rows the sum is 10 + 26 + 34 = 70, plus 24 for the package line, 48 for payment and
    // status, 30 for the button and 10 below, which gives 182. Without the package line and the
    // button it is 128.
    int height = kTop + kNameRow + kGap + kMobileRow + kGap;
    if (!offerText().isEmpty())
        height += kSmallRow + kGap;
    height += kSmallRow + kGap + kStatusRow;
    if (project || create)
        height += kGap + kButtonRow;
    setFixedSize(kWidth, height + kTop);
    // Two plans of equal height cause no resize event, so the buttons are placed here as well as
    // in resizeEvent.
    placeButtons();
    update();
}

QAbstractButton *PlanDetailItem::projectButton() const
{
    // isHidden is used, not isVisible, because it reports only the button's own state and so gives
    // the right answer before the card itself is on screen.
    return m_action && m_plan.project && !m_action->isHidden() ? m_action : nullptr;
}

QAbstractButton *PlanDetailItem::createButton() const
{
    return m_action && !m_plan.project && !m_action->isHidden() ? m_action : nullptr;
}

QString PlanDetailItem::mobileText() const
{
    return CommonUtil::formatMobile(m_plan.mobile);
}

// The separator appears only when both parts exist: package and price give "title｜￥price", one
// alone stands without the bar. An empty result removes the row in setPlan and in paintEvent
// alike.
QString PlanDetailItem::offerText() const
{
    QString offer = m_plan.combo ? m_plan.combo->title : QString();
    if (m_plan.combo && m_plan.price)
        offer += QStringLiteral("｜");
    if (m_plan.price)
        offer += QStringLiteral("￥") + PlanRules::yuanText(*m_plan.price);
    return offer;
}

QString PlanDetailItem::payText() const
{
    return QStringLiteral("付款情况：") + m_plan.payStatusDesc();
}

void PlanDetailItem::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeButtons();
}

void PlanDetailItem::placeButtons()
{
    const bool action = m_action && !m_action->isHidden();
    // Works up from the bottom edge to the lower end of the status row. For a card 182 high with
    // an action button this is 182 - 10 - 30 = 142, so "more" sits at 118, where paintEvent begins
    // the status row.
    const int bottomRow = height() - kTop - (action ? kButtonRow + kGap : 0);
    m_more->move(width() - kPadding - m_more->width(), bottomRow - kStatusRow);
    if (action)
        m_action->setGeometry(kPadding, height() - kTop - kButtonRow, width() - 2 * kPadding, kButtonRow);
}

// Watches the "more" button. The event is passed on afterwards, so the button still handles its
// own release and does not stay pressed down.
bool PlanDetailItem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_more && event->type() == QEvent::MouseButtonRelease) {
        const auto *release = static_cast<QMouseEvent *>(event);
        const QPoint at = release->position().toPoint();
        // The point is in the button's coordinates and is mapped to the card's, which
        // showRightMenu expects. A release after dragging off the button opens nothing.
        if (release->button() == Qt::LeftButton && m_more->rect().contains(at))
            showRightMenu(m_more->mapTo(this, at));
    }
    return QWidget::eventFilter(watched, event);
}

PlanDetailItem::~PlanDetailItem() = default;

// Builds the entries anew each time, as the choices depend on the plan. The actions hold a copy of
// the plan and a guarded pointer to the card, because the card may be given another plan or be
// deleted before an action runs.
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
                // Skipped once the card is gone, whereas the edit entry needs only the plan's id
                // and no card at all.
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
    const QColor status = m_plan.statusColor();
    QColor fill = status;
    // The tint scales the status colour's own alpha: an opaque colour is drawn at 0.08, or at 0.2
    // under the pointer.
    fill.setAlphaF(status.alphaF() * (m_hovering ? 0.2 : 0.08));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()), Theme::kRadius, Theme::kRadius);

    const int inner = width() - 2 * kPadding;
    int y = kTop;
    // The client's name, then the clock and the time at the right.
    const QFont small = Theme::font(12);
    const QFontMetrics smallMetrics(small);
    const QString time = DateFormatUtil::formatHours(m_plan.time);
    const int timeWidth = smallMetrics.horizontalAdvance(time);
    p.setFont(small);
    p.setPen(Theme::textSecondary);
    p.drawText(QRect(kPadding, y, inner, kNameRow), Qt::AlignRight | Qt::AlignVCenter, time);
    // The clock is 12 px wide with 4 px before the time. With a time 30 px wide on the 233 px card
    // it starts at 233 - 12 - 30 - 16 = 175, and the time at 191.
    ProjectGlyphs::clock().paint(p, QRectF(width() - kPadding - timeWidth - 16, y + (kNameRow - 12) / 2.0, 12, 12),
                                 Theme::textSecondary);
    const QFont nameFont = Theme::font(14, QFont::Medium);
    p.setFont(nameFont);
    p.setPen(Theme::textPrimary);
    // Reserves the time, the clock and some space between. With the same 30 px time the name gets
    // 209 - 30 - 24 = 155 px and ends at 167, 8 px before the clock; a longer name is cut with an
    // ellipsis.
    const int nameWidth = inner - timeWidth - 24;
    p.drawText(QRect(kPadding, y, nameWidth, kNameRow), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(nameFont).elidedText(m_plan.name, Qt::ElideRight, nameWidth));
    y += kNameRow + kGap;

    p.setFont(Theme::font(20, QFont::Medium));
    p.drawText(QRect(kPadding, y, inner, kMobileRow), Qt::AlignLeft | Qt::AlignVCenter, mobileText());
    y += kMobileRow + kGap;

    p.setFont(small);
    // When there is no such line, y stays where it is and the payment moves up, matching the
    // height setPlan worked out.
    if (const QString offer = offerText(); !offer.isEmpty()) {
        p.drawText(QRect(kPadding, y, inner, kSmallRow), Qt::AlignLeft | Qt::AlignVCenter,
                   smallMetrics.elidedText(offer, Qt::ElideRight, inner));
        y += kSmallRow + kGap;
    }
    p.setPen(Theme::textMuted);
    p.drawText(QRect(kPadding, y, inner, kSmallRow), Qt::AlignLeft | Qt::AlignVCenter, payText());
    y += kSmallRow + kGap;

    // The status badge in black on the status colour.
    const QFont badgeFont = Theme::font(10, QFont::Medium);
    const QString desc = m_plan.statusDesc();
    const int badgeWidth = QFontMetrics(badgeFont).horizontalAdvance(desc) + 16;
    // The 18 px badge is centred in the 24 px row, 3 px from its top, and the 16 px added to the
    // text width leave 8 px on either side.
    const QRectF badge(kPadding, y + (kStatusRow - 18) / 2.0, badgeWidth, 18);
    p.setPen(Qt::NoPen);
    p.setBrush(status);
    p.drawRoundedRect(badge, 9, 9);
    p.setFont(badgeFont);
    p.setPen(QColor(Qt::black));
    p.drawText(badge, Qt::AlignCenter, desc);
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

// Notes whether the press was a left one, for the release to check. Accepting the event keeps it
// from going on to the parent widget.
void PlanDetailItem::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

// A left click counts only if both press and release fall on the card, so dragging off it cancels.
// The secondary button needs just a release inside.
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
