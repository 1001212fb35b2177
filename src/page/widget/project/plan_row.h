#pragma once

#include "model/plan.h"

#include <QWidget>

// One plan of the plan picker, painted: its marker (bound, selected,
// selectable or none), the client's name and the time of day, the mobile
// number, the package and price with the status badge, and the payment.
// Lit under the pointer; at half opacity when the plan has a bound project.
class PlanRow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlanRow)
public:
    enum class Marker
    {
        None,
        Selectable,
        Selected,
        Bound
    };
    static constexpr int kHeight = 116;

    explicit PlanRow(const Plan &plan, QWidget *parent = nullptr);

    [[nodiscard]] const Plan &plan() const { return m_plan; }
    void setSelected(bool selected);
    [[nodiscard]] bool isSelected() const { return m_selected; }
    [[nodiscard]] Marker marker() const;

    // The package title, "｜" when both are there, and "￥" with the price in yuan.
    [[nodiscard]] static QString comboPriceText(const Plan &plan);

signals:
    void clicked(const Plan &plan);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Plan m_plan;
    bool m_selected = false;
    bool m_hover = false;
};
