/*
 * Turns one booking object into a Reservation, reading the slot and the package as nested records.
 * The slot, the booked time, the remark, the package and the plan's id may be absent; the other
 * keys are required.
 */
#include "model/reservation.h"

#include "model/digit_text.h"
#include "model/json_reader.h"

std::optional<Reservation> Reservation::fromJson(const QJsonObject &json)
{
    JsonReader r(json);
    Reservation v;
    v.id = r.reqInt(QStringLiteral("id"));
    v.userId = r.reqInt(QStringLiteral("userId"));
    v.name = r.reqText(QStringLiteral("name"));
    v.openTime = r.optRecord<OpenTime>(QStringLiteral("openTime"));
    v.mobile = r.reqText(QStringLiteral("mobile"));
    // This one goes through DigitText because it comes as digit text, while createTime below may
    // be a number or text.
    v.time = DigitText::opt(r, QStringLiteral("time"));
    v.status = r.reqInt(QStringLiteral("status"));
    v.remark = r.optText(QStringLiteral("remark"));
    v.combo = r.optRecord<ComboSimple>(QStringLiteral("combo"));
    v.createTime = r.reqIntOrText(QStringLiteral("createTime"));
    v.planId = r.optInt(QStringLiteral("planId"));
    return r.finish(std::move(v));
}
