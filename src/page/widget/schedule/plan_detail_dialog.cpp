/*
 * Shows one plan as a fixed set of labels, built once in the constructor from a copy of the plan,
 * so later changes to the plan elsewhere do not reach an open dialog. The same three text helpers
 * serve the rows on screen and the clipboard text, but only the rows replace a blank value with a
 * word. The static open wraps the widget in the common dialog frame, and the copy button leads to
 * copyInfo, which rebuilds its text from the kept plan.
 */
#include "page/widget/schedule/plan_detail_dialog.h"

#include "controller/schedule/plan_rules.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/navigation/view_util.h"
#include "utils/common_util.h"
#include "widget/theme.h"

#include <QClipboard>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Used for the rows on screen only; copyText leaves a blank value blank.
QString orNone(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("无") : text;
}

// Gives an empty string when no package is bound, which orNone turns into "无" on screen.
QString comboTitle(const Plan &plan)
{
    return plan.combo ? plan.combo->title : QString();
}

// Tests whether a price is present, not how large it is, so a stored price of 0 still gives a text
// after the "￥", while an absent one gives an empty string.
QString priceText(const Plan &plan)
{
    return plan.price ? QStringLiteral("￥") + PlanRules::yuanText(*plan.price) : QString();
}

} // namespace

PlanDetailDialog::PlanDetailDialog(const Plan &plan, QWidget *parent)
    : QWidget(parent)
    , m_plan(plan)
{
    setObjectName(QStringLiteral("planDetailDialog"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(30, 20, 30, 30);
    column->setSpacing(0);

    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    QLabel *name = Theme::label(plan.name, {.px = 20, .weight = QFont::Medium}, this);
    name->setObjectName(QStringLiteral("planName"));
    head->addWidget(name);
    head->addWidget(statusTag(plan, this), 0, Qt::AlignVCenter);
    head->addStretch(1);
    column->addLayout(head);
    column->addSpacing(8);
    // Formatted for reading; the clipboard text takes plan.mobile as it is stored.
    QLabel *mobile = Theme::label(CommonUtil::formatMobile(plan.mobile), {.px = 24, .weight = QFont::Medium}, this);
    mobile->setObjectName(QStringLiteral("planMobile"));
    column->addWidget(mobile);
    column->addSpacing(16);
    // A one-pixel frame with a background colour serves as the divider under the heading.
    auto *rule = new QFrame(this);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: %1;").arg(Theme::css(Theme::divider)));
    column->addWidget(rule);
    column->addSpacing(16);

    auto *rows = new QGridLayout;
    rows->setHorizontalSpacing(20);
    rows->setVerticalSpacing(14);
    // The value column takes all the spare width, so the captions keep their natural width and the
    // right-aligned values end at the dialog's right margin.
    rows->setColumnStretch(1, 1);
    // A row's position here also gives its object name, planRow0 for the time to planRow5 for the
    // remark, so inserting a line renames those after it.
    const QList<QPair<QString, QString>> lines{
        {QStringLiteral("拍摄时间："), PlanRules::longTimeText(plan.time)},
        {QStringLiteral("套系："), orNone(comboTitle(plan))},
        {QStringLiteral("拍摄金额："), orNone(priceText(plan))},
        {QStringLiteral("付款情况："), plan.payStatusDesc()},
        {QStringLiteral("拍摄地点："), orNone(plan.address.value_or(QString()))},
        {QStringLiteral("备注："), orNone(plan.remark.value_or(QString()))},
    };
    for (int i = 0; i < lines.size(); ++i) {
        rows->addWidget(Theme::label(lines[i].first, {.px = 14, .color = Theme::textMuted}, this), i, 0,
                        Qt::AlignLeft | Qt::AlignTop);
        // Long values (a remark) wrap over several lines, still right-aligned.
        QLabel *value =
            Theme::label(lines[i].second, {.px = 14, .wrap = true, .align = Qt::AlignRight | Qt::AlignTop}, this);
        value->setObjectName(QStringLiteral("planRow%1").arg(i));
        // A label's text cannot be selected by default; this lets one value be copied without the
        // whole text.
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        rows->addWidget(value, i, 1);
    }
    column->addLayout(rows);
    column->addSpacing(30);

    auto *copy = new FilledButton(QStringLiteral("复制信息"), this);
    copy->setObjectName(QStringLiteral("copyPlanButton"));
    copy->setFixedSize(200, 40);
    copy->setFont(Theme::font(14, QFont::Medium));
    connect(copy, &QPushButton::clicked, this, &PlanDetailDialog::copyInfo);
    column->addWidget(copy, 0, Qt::AlignHCenter);
}

// The two maxima go to the frame as its size, and the returned handle belongs to the route that
// shows it.
RouteHandle PlanDetailDialog::open(const Plan &plan)
{
    auto *dialog = new CommonDialog({.width = kMaxWidth, .height = kMaxHeight, .title = QStringLiteral("计划详情")},
                                    new PlanDetailDialog(plan));
    return CommonDialog::open(dialog);
}

// A price that is absent gives the line "拍摄价格：" with nothing after it. The lines are joined
// without a final line break, and a remark that holds line breaks of its own spreads over more
// lines.
QString PlanDetailDialog::copyText(const Plan &plan)
{
    const QStringList lines{
        QStringLiteral("客户姓名：") + plan.name,
        QStringLiteral("联系电话：") + plan.mobile,
        QStringLiteral("套系：") + comboTitle(plan),
        QStringLiteral("拍摄价格：") + priceText(plan),
        QStringLiteral("付款情况：") + plan.payStatusDesc(),
        QStringLiteral("拍摄时间：") + PlanRules::longTimeText(plan.time),
        QStringLiteral("拍摄地点：") + plan.address.value_or(QString()),
        QStringLiteral("备注：") + plan.remark.value_or(QString()),
    };
    return lines.join(QLatin1Char('\n'));
}

// The radius of 9 is half the fixed height of 18, which makes the ends half circles, so the two
// numbers have to change together.
QLabel *PlanDetailDialog::statusTag(const Plan &plan, QWidget *parent)
{
    QLabel *tag =
        Theme::label(plan.statusDesc(), {.px = 10, .color = Theme::onAccent, .weight = QFont::Medium}, parent);
    tag->setObjectName(QStringLiteral("planStatusTag"));
    tag->setStyleSheet(QStringLiteral("color: black; background: %1; border-radius: 9px; padding: 1px 6px 2px 6px;")
                           .arg(Theme::css(plan.statusColor())));
    tag->setFixedHeight(18);
    return tag;
}

// Replaces whatever the clipboard held, then confirms with an info bar.
void PlanDetailDialog::copyInfo()
{
    QGuiApplication::clipboard()->setText(copyText(m_plan));
    ViewUtil::showInfoBar(this, {.title = QStringLiteral("已复制"), .severity = ViewUtil::Severity::Success});
}
