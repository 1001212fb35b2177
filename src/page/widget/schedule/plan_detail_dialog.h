#pragma once

#include "model/plan.h"
#include "page/widget/navigation/navigator.h"

#include <QWidget>

class QLabel;

// "计划详情": one plan read-only, with "复制信息", which puts the plan on the
// clipboard as text. It changes nothing and calls no service.
class PlanDetailDialog final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlanDetailDialog)
public:
    static constexpr int kMaxWidth = 500;
    static constexpr int kMaxHeight = 700;

    explicit PlanDetailDialog(const Plan &plan, QWidget *parent = nullptr);

    // Shows the dialog over whatever is open; it closes by its frame's button.
    static RouteHandle open(const Plan &plan);

    [[nodiscard]] const Plan &plan() const { return m_plan; }
    // The eight lines "复制信息" copies: the mobile as stored, the payment
    // line included, absent values left empty after their colon.
    [[nodiscard]] static QString copyText(const Plan &plan);
    // The plan's status in black on its colour, as a small rounded tag.
    [[nodiscard]] static QLabel *statusTag(const Plan &plan, QWidget *parent = nullptr);

    void copyInfo();

private:
    Plan m_plan;
};
