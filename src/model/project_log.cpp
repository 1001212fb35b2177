/*
 * Reads one log entry; each key is required, so a single bad value gives no entry.
 */
#include "model/project_log.h"

#include "model/json_reader.h"

std::optional<ProjectLog> ProjectLog::fromJson(const QJsonObject &json)
{
    JsonReader r(json);
    ProjectLog l;
    l.id = r.reqInt(QStringLiteral("id"));
    l.projectId = r.reqInt(QStringLiteral("projectId"));
    l.title = r.reqText(QStringLiteral("title"));
    l.detail = r.reqText(QStringLiteral("detail"));
    // May come as a number or as decimal text.
    l.createTime = r.reqIntOrText(QStringLiteral("createTime"));
    return r.finish(std::move(l));
}
