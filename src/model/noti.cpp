/*
 * Decodes polled notifications and helps event handlers search them: listOf unpacks an event
 * argument into a batch, which contains then checks for one pair of type and action.
 */
#include "model/noti.h"

#include "model/json_reader.h"

#include <algorithm>

std::optional<Noti> Noti::fromJson(const QJsonObject &json)
{
    JsonReader r(json);
    Noti n;
    n.id = r.reqInt(QStringLiteral("id"));
    n.type = r.reqInt(QStringLiteral("type"));
    n.targetId = r.reqText(QStringLiteral("targetId"));
    n.action = r.reqInt(QStringLiteral("action"));
    // Absent or null leaves no message; a value that is not a text fails the record.
    n.message = r.optText(QStringLiteral("message"));
    return r.finish(std::move(n));
}

bool Noti::contains(const QList<Noti> &batch, qint64 type, qint64 action)
{
    return std::any_of(batch.cbegin(), batch.cend(),
                       [type, action](const Noti &n) { return n.type == type && n.action == action; });
}

QList<Noti> Noti::listOf(const QVariant &argument)
{
    // The exact list type is unwrapped directly; any other argument goes through toList(), and
    // elements that are not a Noti are skipped.
    if (argument.metaType() == QMetaType::fromType<QList<Noti>>())
        return argument.value<QList<Noti>>();
    QList<Noti> out;
    for (const QVariant &v : argument.toList()) {
        if (v.metaType() == QMetaType::fromType<Noti>())
            out.append(v.value<Noti>());
    }
    return out;
}
