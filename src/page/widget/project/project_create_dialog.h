#pragma once

#include "model/plan.h"
#include "page/widget/custom/content_dialog.h"

#include <QCoroTask>
#include <QVariantMap>

#include <functional>
#include <optional>

class QLineEdit;

// "创建新的项目": the new project's name and, optionally, a plan of the
// schedule to bind it to. Given a maker, "确定" makes the project through it
// while the dialog stays: made, the dialog closes with what the maker gave;
// not made ("网络不佳", a refusal, an earlier create not told yet), it stays
// with the name and the plan, for another try. Without one it closes with
// {"title": the trimmed name, "planId": the chosen plan's id or nothing}.
// Opened with a plan, the name and the plan field arrive filled in.
class ProjectCreateDialog final : public ContentDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProjectCreateDialog)
public:
    static constexpr int kWidth = 368;
    static constexpr int kTitleMaxLength = 20;
    static constexpr int kPlanFieldMaxLength = 100;
    static inline const QString kTitleKey = QStringLiteral("title");
    static inline const QString kPlanIdKey = QStringLiteral("planId");

    // Makes the project: what it made, or nothing (its caller said why).
    using Maker = std::function<QCoro::Task<std::optional<QVariant>>(QString title, std::optional<qint64> planId)>;

    explicit ProjectCreateDialog(std::optional<Plan> plan = std::nullopt, Maker maker = {}, QWidget *parent = nullptr);
    ~ProjectCreateDialog() override;

    // "婚纱  2024.07.03 09:05".
    [[nodiscard]] static QString planFieldText(const Plan &plan);
    // "婚纱.07.03".
    [[nodiscard]] static QString titleText(const Plan &plan);

    [[nodiscard]] QLineEdit *titleBox() const { return m_title; }
    [[nodiscard]] QLineEdit *planField() const { return m_planField; }
    [[nodiscard]] const std::optional<Plan> &chosenPlan() const { return m_plan; }

    // 确定 (and Enter): makes the project (or closes with the result) unless
    // the name is blank.
    void complete();
    [[nodiscard]] bool isMaking() const { return m_making; }
    // The plan pick: opens the picker and takes the plan it returns, if any.
    QCoro::Task<> pickPlan();
    void choosePlan(const Plan &plan);

    // Shows the dialog; its result map, or nothing when it was closed otherwise.
    static QCoro::Task<std::optional<QVariantMap>> open(std::optional<Plan> plan = std::nullopt);
    // Shows the dialog that makes the project through `maker`; what it made,
    // or nothing when it was closed otherwise.
    static QCoro::Task<std::optional<QVariant>> openToMake(std::optional<Plan> plan, Maker maker);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showPlan(const Plan &plan);
    static QCoro::Task<> make(QPointer<ProjectCreateDialog> self, Maker maker, QString title,
                              std::optional<qint64> planId);

    std::optional<Plan> m_plan;
    QLineEdit *m_title;
    QLineEdit *m_planField;
    bool m_picking = false;
    Maker m_maker;
    bool m_making = false;
};
