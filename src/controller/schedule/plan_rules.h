#pragma once

#include "model/plan.h"

#include <QList>
#include <QString>

#include <optional>

// The rules of plans that the plan card, its menu and the plan dialog share.
namespace PlanRules {

// The price box: yuan typed as text, kept as whole fen.
struct PriceInput
{
    std::optional<qint64> fen; // none for a blank box
    QString error;             // why the text is refused; empty when it is fine
};
inline constexpr qint64 kMaxPriceFen = 9'999'999; // 99999.99 yuan
// Blank: no price. "0": refused ("拍摄价格不能0"); "0.0" is a price of 0.
// Parsed as an exact decimal with at most two places; anything else is refused,
// never read as 0.
[[nodiscard]] PriceInput parsePrice(const QString &text);
// Fen as the box and the card show yuan: 1990 -> "19.9", 10000 -> "100".
[[nodiscard]] QString yuanText(qint64 fen);

// The plan as the card copies it, seven lines.
[[nodiscard]] QString copyText(const Plan &plan);
// "拍摄时间：" and the others write the time as "2024年03月05日  09:30".
[[nodiscard]] QString longTimeText(qint64 ms);

// One entry of the status or payment submenu.
struct Choice
{
    QString text;
    qint64 value = 0;
    // Shown instead of sending anything; empty when the change may go.
    QString refusal;
};
// "待拍摄" unless 0, "已拍摄" unless 1, "已结束" always; refused while a
// project is bound, "已结束" until that project is retouched (5 or 6).
[[nodiscard]] QList<Choice> statusChoices(const Plan &plan);
// The two other payment states, in the order 未付款, 已付定金, 已付全款.
[[nodiscard]] QList<Choice> payChoices(const Plan &plan);

// The delete confirmation's answers: the plan alone, or with its project.
inline constexpr qint64 kDeletePlanOnly = 1;
inline constexpr qint64 kDeleteWithProject = 2;
// The action sent for an answer: the project goes too only when the card
// showed one and the user chose it.
[[nodiscard]] qint64 deleteAction(const Plan &plan, qint64 answer);

} // namespace PlanRules
