#pragma once

#include "model/plan.h"

#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QWidget>

#include <optional>

class FilledButton;
class MyDatePicker;
class PlanSelectController;
class PlanRow;
class ProgressRing;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// "选择档期计划": the plans of one day, one of which may be chosen for a new
// project. Plans bound to a project or ended cannot be chosen. The choice
// survives moving between days; 确定 returns it (or none).
class PlanSelectDialog final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlanSelectDialog)
public:
    static constexpr int kWidth = 600;
    static constexpr int kHeight = 700;
    static constexpr int kBodyHeight = 520;

    explicit PlanSelectDialog(std::optional<Plan> plan = std::nullopt, QWidget *parent = nullptr);
    ~PlanSelectDialog() override;

    [[nodiscard]] std::optional<QDate> day() const;
    [[nodiscard]] const QList<Plan> &plans() const;
    [[nodiscard]] const std::optional<Plan> &selected() const;
    [[nodiscard]] bool isLoading() const;

    // Sets the day and loads its plans.
    QCoro::Task<> changeDay(QDate day);
    QCoro::Task<> loadPlans();
    // A click on a plan's row.
    void tapPlan(const Plan &plan);
    // 确定: closes with the selected plan, or none.
    void confirm();

    [[nodiscard]] QList<PlanRow *> rows() const { return m_rows; }
    [[nodiscard]] FilledButton *confirmButton() const { return m_confirm; }
    [[nodiscard]] MyDatePicker *datePicker() const { return m_picker; }
    [[nodiscard]] QLabel *emptyLabel() const { return m_empty; }
    [[nodiscard]] QLabel *countLabel() const { return m_count; }

    // Shows the picker; the chosen plan, or nothing.
    static QCoro::Task<std::optional<Plan>> open(std::optional<Plan> plan);

private:
    void rebuild();
    void rebuildRows();

    PlanSelectController *m_controller;

    MyDatePicker *m_picker;
    ProgressRing *m_ring;
    QLabel *m_empty;
    QLabel *m_count;
    QScrollArea *m_scroll;
    QWidget *m_list;
    QVBoxLayout *m_listColumn;
    QList<PlanRow *> m_rows;
    FilledButton *m_confirm;
};
