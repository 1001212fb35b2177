/*
 * Shows a short view of the plan bound to a project and lets the user open its details or undo the
 * binding. The dialog works on a copy of the plan taken when it is built. Unbinding runs from a
 * confirmation through the controller's request to an event on the bus, then a message and, on
 * success, the closing of the dialog. After each wait the code tests whether the dialog still
 * exists before touching it.
 */
#include "page/widget/project/project_plan_dialog.h"

#include "controller/project/project_detail_controller.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/project/project_glyphs.h"
#include "page/widget/schedule/plan_detail_dialog.h"
#include "utils/common_util.h"
#include "utils/date_format_util.h"
#include "widget/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The plan in brief: a lighter panel that opens the plan's details.
class PlanCard final : public QWidget
{
public:
    // Runs on a completed left click; it may be left unset.
    std::function<void()> onClick;

    explicit PlanCard(QWidget *parent)
        : QWidget(parent)
    {
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint on enter and leave; without it the lighter hover fill in paintEvent
        // would not follow the mouse.
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, underMouse() ? 0x24 : 0x1A));
        p.drawRoundedRect(QRectF(rect()), 8, 8);
    }
    // Not calling the base class leaves the event accepted, which is what makes the matching
    // release arrive at this widget.
    void mousePressEvent(QMouseEvent *event) override { m_pressed = event->button() == Qt::LeftButton; }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Press and release must both be the left button, and the release must fall inside the
        // card, so dragging off it cancels the click. The flag is cleared before the callback
        // opens anything.
        const bool tap = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
        m_pressed = false;
        if (tap && onClick)
            onClick();
    }

private:
    bool m_pressed = false;
};

// A glyph of `px` pixels in one colour.
class GlyphView final : public QWidget
{
public:
    GlyphView(KitIcon icon, int px, QColor tint, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_icon(std::move(icon))
        , m_tint(tint)
    {
        setFixedSize(px, px);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        m_icon.paint(p, QRectF(rect()), m_tint);
    }

private:
    KitIcon m_icon;
    QColor m_tint;
};

} // namespace

// A null controller, or one without a plan, gives a default Plan, so the rest of the constructor
// needs no further test. The controller is held weakly and may go before the dialog does.
ProjectPlanDialog::ProjectPlanDialog(ProjectDetailController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_plan(controller && controller->plan() ? *controller->plan() : Plan{})
{
    setObjectName(QStringLiteral("projectPlanDialog"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(40, 20, 40, 40);
    column->addSpacing(20);
    column->setSpacing(0);

    auto *card = new PlanCard(this);
    card->setObjectName(QStringLiteral("planCard"));
    card->setToolTip(QStringLiteral("查看计划详情"));
    // The handler captures its own copy of the plan and not the dialog.
    const Plan shown = m_plan;
    card->onClick = [shown] { PlanDetailDialog::open(shown); };
    auto *lines = new QVBoxLayout(card);
    lines->setContentsMargins(20, 15, 20, 15);
    lines->setSpacing(0);
    auto *top = new QHBoxLayout;
    top->setSpacing(0);
    top->addWidget(Theme::label(m_plan.name, {.weight = QFont::Medium}), 1);
    top->addWidget(new GlyphView(ProjectGlyphs::clock(), 14, Theme::textSecondary), 0, Qt::AlignVCenter);
    top->addSpacing(4);
    QLabel *time = Theme::label(DateFormatUtil::formatHours(m_plan.time), {.px = 12, .color = Theme::textSecondary});
    time->setObjectName(QStringLiteral("planTime"));
    top->addWidget(time);
    lines->addLayout(top);
    lines->addSpacing(5);
    lines->addWidget(Theme::label(CommonUtil::formatMobile(m_plan.mobile), {.px = 22, .weight = QFont::Medium}));
    lines->addSpacing(8);
    auto *third = new QHBoxLayout;
    third->setSpacing(0);
    // The text joins the parts that exist. A combo "A" with a price of 19900 gives "A｜￥" and the
    // formatted 199; a price alone has no bar; with neither the text stays empty. The stored price
    // is divided by 100 as a double, so the fraction is kept.
    QString offer = m_plan.combo ? m_plan.combo->title : QString();
    if (m_plan.combo && m_plan.price)
        offer += QStringLiteral("｜");
    if (m_plan.price)
        offer += QStringLiteral("￥") + CommonUtil::formatPrice(double(*m_plan.price) / 100);
    QLabel *offerLabel = Theme::label(offer, {.px = 12});
    offerLabel->setObjectName(QStringLiteral("planOffer"));
    // An empty offer hides its label, and the gap after it is left out below, so the status tag
    // starts at the left edge.
    offerLabel->setVisible(!offer.isEmpty());
    third->addWidget(offerLabel);
    if (!offer.isEmpty())
        third->addSpacing(10);
    third->addWidget(PlanDetailDialog::statusTag(m_plan, card));
    third->addStretch(1);
    lines->addLayout(third);
    lines->addSpacing(8);
    QLabel *pay =
        Theme::label(QStringLiteral("付款情况：") + m_plan.payStatusDesc(), {.px = 12, .color = Theme::textMuted});
    pay->setObjectName(QStringLiteral("payStatus"));
    lines->addWidget(pay);
    column->addWidget(card);
    column->addSpacing(40);

    auto *unbindButton = new PlainButton(QStringLiteral("解除绑定"), this);
    unbindButton->setObjectName(QStringLiteral("unbindButton"));
    unbindButton->setFixedSize(150, 36);
    connect(unbindButton, &QPushButton::clicked, this, [this] { unbind(); });
    column->addWidget(unbindButton, 0, Qt::AlignHCenter);
}

void ProjectPlanDialog::open(ProjectDetailController *controller)
{
    if (!controller || !controller->plan())
        return;
    auto *dialog = new CommonDialog({.width = 600, .height = 700, .title = QStringLiteral("档期计划")},
                                    new ProjectPlanDialog(controller));
    CommonDialog::open(dialog);
}

QCoro::Task<> ProjectPlanDialog::unbind()
{
    // The dialog can be destroyed during either wait. The pointer lives in the coroutine frame and
    // is tested first in the conditions below, because m_controller is itself a member of the
    // dialog.
    QPointer<ProjectPlanDialog> self(this);
    ViewUtil::ConfirmOptions options;
    options.content = QStringLiteral("解除后，项目状态与计划状态不再同步");
    const bool confirmed = co_await ViewUtil::confirm(this, QStringLiteral("确定解除吗？"), options);
    if (!self || !confirmed || !m_controller)
        co_return;
    // Local copies keep the request independent of the dialog's members while it is awaited.
    QPointer<ProjectDetailController> controller = m_controller;
    const Plan plan = m_plan;
    Result<bool> r;
    {
        // The inner block ends the loading scope before a message is shown.
        ViewUtil::LoadingScope loading(this);
        r = co_await controller->unBindPlan(plan);
    }
    // An answer without data counts as not unbound.
    const bool unbound = r.data.value_or(false);
    // Announced before the dialog is tested: the binding is gone on the service even if the user
    // has closed the dialog, and listeners still have to hear of it.
    if (unbound)
        bus().emit(Events::planUpdated);
    if (!self || !Controller::isShown(self))
        co_return;
    // Closing needs both a good result and a true answer; otherwise the dialog stays open and
    // shows the result's message.
    if (r.isOk() && unbound) {
        ViewUtil::showInfoBar(self, {.title = QStringLiteral("解绑成功"), .severity = ViewUtil::Severity::Success});
        CommonDialog::closeOf(self);
    } else {
        ViewUtil::showInfoBar(self, {.title = QStringLiteral("解绑失败"), .content = r.message});
    }
}
