#include "page/widget/project/project_plan_dialog.h"

#include "controller/project/project_detail_controller.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/navigation/view_util.h"
#include "utils/common_util.h"
#include "utils/date_format_util.h"
#include "widget/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ProjectPlanDialog::ProjectPlanDialog(ProjectDetailController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_plan(controller && controller->plan() ? *controller->plan() : Plan{})
{
    setObjectName(QStringLiteral("projectPlanDialog"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(40, 40, 40, 40);
    column->setSpacing(0);

    auto *card = new QFrame(this);
    card->setObjectName(QStringLiteral("planCard"));
    card->setStyleSheet(QStringLiteral("#planCard { background: rgba(255,255,255,26); border-radius: 8px; }"));
    auto *lines = new QVBoxLayout(card);
    lines->setContentsMargins(20, 15, 20, 15);
    lines->setSpacing(0);
    auto *top = new QHBoxLayout;
    top->addWidget(Theme::label(m_plan.name, {.weight = QFont::Medium}), 1);
    top->addWidget(Theme::label(DateFormatUtil::formatHours(m_plan.time), {.px = 12, .color = Theme::textSecondary}));
    lines->addLayout(top);
    lines->addSpacing(5);
    lines->addWidget(Theme::label(CommonUtil::formatMobile(m_plan.mobile), {.px = 22, .weight = QFont::Medium}));
    lines->addSpacing(8);
    auto *third = new QHBoxLayout;
    third->setSpacing(0);
    QString offer = m_plan.combo ? m_plan.combo->title : QString();
    if (m_plan.combo && m_plan.price)
        offer += QStringLiteral("｜");
    if (m_plan.price)
        offer += QStringLiteral("￥") + CommonUtil::formatPrice(double(*m_plan.price) / 100);
    QLabel *offerLabel = Theme::label(offer, {.px = 12});
    offerLabel->setObjectName(QStringLiteral("planOffer"));
    third->addWidget(offerLabel);
    if (!offer.isEmpty())
        third->addSpacing(10);
    QLabel *status = Theme::label(m_plan.statusDesc(), {.px = 10, .color = Theme::onAccent, .weight = QFont::Medium});
    status->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 9px; padding: 1px 6px 2px 6px;")
                              .arg(Theme::css(Theme::onAccent), Theme::css(m_plan.statusColor())));
    third->addWidget(status);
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
    QPointer<ProjectPlanDialog> self(this);
    ViewUtil::ConfirmOptions options;
    options.content = QStringLiteral("解除后，项目状态与计划状态不再同步");
    const bool confirmed = co_await ViewUtil::confirm(this, QStringLiteral("确定解除吗？"), options);
    if (!self || !confirmed || !m_controller)
        co_return;
    QPointer<ProjectDetailController> controller = m_controller;
    const Plan plan = m_plan;
    Result<bool> r;
    {
        ViewUtil::LoadingScope loading(this);
        r = co_await controller->unBindPlan(plan);
    }
    const bool unbound = r.data.value_or(false);
    if (unbound)
        bus().emit(Events::planUpdated);
    if (!self || !Controller::isShown(self))
        co_return;
    if (r.isOk() && unbound) {
        ViewUtil::showInfoBar(self, {.title = QStringLiteral("解绑成功"), .severity = ViewUtil::Severity::Success});
        CommonDialog::closeOf(self);
    } else {
        ViewUtil::showInfoBar(self, {.title = QStringLiteral("解绑失败"), .content = r.message});
    }
}
