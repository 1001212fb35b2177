/*
 * Decodes a client's paid order together with the project it belongs to.
 */
#include "model/project_order.h"

#include "model/digit_text.h"
#include "model/json_reader.h"

std::optional<ProjectOrder> ProjectOrder::fromJson(const QJsonObject &json)
{
    JsonReader r(json);
    ProjectOrder o;
    o.id = r.reqText(QStringLiteral("id"));
    o.amount = r.reqInt(QStringLiteral("amount"));
    // Receives the reader itself, so it can mark the whole read as failed.
    o.payTime = DigitText::req(r, QStringLiteral("payTime"));
    o.statusWithdraw = r.reqInt(QStringLiteral("statusWithdraw"));
    // Must be a text when present; its number is not kept.
    r.optText(QStringLiteral("withdrawTime"));
    o.type = DigitText::req(r, QStringLiteral("type"));
    // An order whose project does not decode is dropped whole.
    o.project = r.reqRecord<ProjectSimple>(QStringLiteral("project"));
    return r.finish(std::move(o));
}
