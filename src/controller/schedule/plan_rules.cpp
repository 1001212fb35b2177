/*
 * Turns plan data into the texts and menu entries shown to the user, and typed prices into whole
 * fen. The functions keep no state between calls, and refusals come back as texts for the caller
 * to show. The menu functions leave out the state a plan already has, except that the entry for a
 * finished plan is always listed.
 */
#include "controller/schedule/plan_rules.h"

#include "utils/common_util.h"
#include "utils/date_format_util.h"
#include "utils/money.h"

#include <QRegularExpression>

namespace PlanRules {

PriceInput parsePrice(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // Caught before the pattern, which would accept it.
    if (t == QLatin1String("0"))
        return {std::nullopt, QStringLiteral("拍摄价格不能0")};
    // Accepts "12", "12.", "12.5" and ".50"; refuses ".", "-1", "1.234" and "1,000".
    static const QRegularExpression kDecimal(QStringLiteral("^(\\d+(\\.\\d{0,2})?|\\.\\d{1,2})$"));
    const std::optional<qint64> fen = kDecimal.match(t).hasMatch() ? yuanToFen(t) : std::nullopt;
    if (!fen)
        return {std::nullopt, QStringLiteral("请输入正确的拍摄价格")};
    // 99999.99 gives 9999999 fen and passes; 100000 gives 10000000 and is refused.
    if (*fen > kMaxPriceFen)
        return {std::nullopt, QStringLiteral("拍摄价格不能超过99999.99")};
    return {fen, {}};
}

QString yuanText(qint64 fen)
{
    return CommonUtil::formatPrice(double(fen) / 100);
}

QString longTimeText(qint64 ms)
{
    return DateFormatUtil::formatSimple(ms, {QStringLiteral("yyyy"), QStringLiteral("年"), QStringLiteral("mm"),
                                             QStringLiteral("月"), QStringLiteral("dd"), QStringLiteral("日  "),
                                             QStringLiteral("HH"), QStringLiteral(":"), QStringLiteral("nn")});
}

QString copyText(const Plan &plan)
{
    const QStringList lines{
        QStringLiteral("客户姓名：") + plan.name,
        QStringLiteral("联系电话：") + plan.mobile,
        QStringLiteral("套系：") + (plan.combo ? plan.combo->title : QString()),
        QStringLiteral("拍摄价格：") + (plan.price ? QStringLiteral("￥") + yuanText(*plan.price) : QString()),
        QStringLiteral("拍摄时间：") + longTimeText(plan.time),
        QStringLiteral("拍摄地点：") + plan.address.value_or(QString()),
        QStringLiteral("备注：") + plan.remark.value_or(QString()),
    };
    return lines.join(QLatin1Char('\n'));
}

// A refused entry is still listed, with its reason. With a bound project at status 4 all entries
// carry one; at status 5 the last entry is free to go.
QList<Choice> statusChoices(const Plan &plan)
{
    const bool bound = plan.project.has_value();
    QList<Choice> out;
    if (plan.status != 0)
        out.append({QStringLiteral("待拍摄"), 0, bound ? QStringLiteral("变更失败，该计划已绑定选片项目") : QString()});
    if (plan.status != 1)
        out.append({QStringLiteral("已拍摄"), 1,
                    bound ? QStringLiteral("变更失败，计划绑定项目后，状态与项目同步") : QString()});
    // A project without a known status is not known to be retouched.
    const bool unfinished = bound && plan.project->status.value_or(0) < 5;
    out.append({QStringLiteral("已结束"), 2,
                unfinished ? QStringLiteral("变更失败，该计划已绑定的项目尚未精修完成") : QString()});
    return out;
}

QList<Choice> payChoices(const Plan &plan)
{
    static const QStringList kTexts{QStringLiteral("未付款"), QStringLiteral("已付定金"), QStringLiteral("已付全款")};
    QList<Choice> out;
    // v is both the index into kTexts and the payment state sent, so the order of the texts must
    // not change.
    for (qint64 v = 0; v < kTexts.size(); ++v) {
        if (plan.payStatus != v)
            out.append({kTexts.at(v), v, {}});
    }
    return out;
}

qint64 deleteAction(const Plan &plan, qint64 answer)
{
    // An answer of 2 for a plan without a project is sent as 1.
    return plan.project && answer == kDeleteWithProject ? kDeleteWithProject : kDeletePlanOnly;
}

} // namespace PlanRules
