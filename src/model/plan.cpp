/*
 * Decodes a planned shoot and gives the texts and colours that show its state. A bound project
 * takes precedence over the plan's own status in both statusDesc and statusColor, so the two must
 * keep the same order of checks; the payment text depends on the plan alone.
 */
#include "model/plan.h"

#include "model/json_reader.h"

namespace {

// "integer, or a text of digits": a text that is no number reads as 0 rather
// than failing the plan, so one bad time does not hide the month's plans.
qint64 timeOf(JsonReader &r, const QString &key)
{
    // The raw value is checked first, because reqInt would mark the read as failed for a text.
    const QJsonValue v = r.object().value(key);
    if (v.isString()) {
        bool ok = false;
        const qint64 t = v.toString().toLongLong(&ok, 10);
        // Text such as "12a", or a number too large for 64 bits, clears ok and gives 0.
        return ok ? t : 0;
    }
    // A missing, null or fractional time still fails the plan.
    return r.reqInt(key);
}

} // namespace

QString Plan::statusDesc() const
{
    if (project)
        return ProjectStatus::text(project->status);
    switch (status) {
    case 0:
        return QStringLiteral("待拍摄");
    case 1:
        return QStringLiteral("已拍摄");
    case 2:
        return QStringLiteral("已结束");
    default:
        return {};
    }
}

QString Plan::payStatusDesc() const
{
    switch (payStatus) {
    case 0:
        return QStringLiteral("未付款");
    case 1:
        return QStringLiteral("已付定金");
    case 2:
        return QStringLiteral("已付全款");
    default:
        return {};
    }
}

QColor Plan::statusColor() const
{
    if (project)
        return project->statusColor();
    switch (status) {
    case 0:
        // The value is 0xAARRGGBB, so the leading FF makes the colour opaque.
        return QColor::fromRgba(0xFFFF9676);
    case 1:
        return QColor::fromRgba(0xFFFFE976);
    case 2:
        return QColor::fromRgba(0xFF555555);
    default:
        // An unknown status still gets a colour, although its text is empty.
        return QColor::fromRgba(ProjectStatus::kNoStatusRgba);
    }
}

std::optional<Plan> Plan::fromJson(const QJsonObject &json)
{
    JsonReader r(json);
    Plan p;
    p.id = r.reqInt(QStringLiteral("id"));
    p.name = r.reqText(QStringLiteral("name"));
    p.mobile = r.reqText(QStringLiteral("mobile"));
    p.time = timeOf(r, QStringLiteral("time"));
    p.price = r.optInt(QStringLiteral("price"));
    p.address = r.optText(QStringLiteral("address"));
    p.status = r.reqInt(QStringLiteral("status"));
    p.payStatus = r.reqInt(QStringLiteral("payStatus"));
    p.remark = r.optText(QStringLiteral("remark"));
    // A plan may lack a combo or project, but one that is present and does not decode fails the
    // plan.
    p.combo = r.optRecord<ComboSimple>(QStringLiteral("combo"));
    p.project = r.optRecord<ProjectSimple>(QStringLiteral("project"));
    return r.finish(std::move(p));
}
