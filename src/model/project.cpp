/*
 * Decodes a project from JSON and maps its status to a colour and a text. The mapping is forwarded
 * to ProjectStatus, so a change to the wording or colours belongs there.
 */
#include "model/project.h"

#include "model/json_reader.h"
#include "model/project_simple.h"

// One status vocabulary for projects and the projects bound to plans.
QColor Project::statusColorOf(qint64 status)
{
    return ProjectStatus::color(status);
}

QString Project::statusTextOf(qint64 status)
{
    return ProjectStatus::text(status);
}

std::optional<Project> Project::fromJson(const QJsonObject &json)
{
    JsonReader r(json);
    Project p;
    p.id = r.reqInt(QStringLiteral("id"));
    p.title = r.reqText(QStringLiteral("title"));
    p.draftPhotoCount = r.reqInt(QStringLiteral("draftPhotoCount"));
    p.draftPhotoSelectCount = r.reqInt(QStringLiteral("draftPhotoSelectCount"));
    p.finalPhotoCount = r.reqInt(QStringLiteral("finalPhotoCount"));
    p.size = r.reqInt(QStringLiteral("size"));
    p.cover = r.reqText(QStringLiteral("cover"));
    p.password = r.optText(QStringLiteral("password"));
    // Stays optional because nothing means no limit, which is not the same as a limit of 0.
    p.limit = r.optInt(QStringLiteral("limit"));
    p.orderType = r.reqInt(QStringLiteral("orderType"));
    p.mode = r.reqInt(QStringLiteral("mode"));
    p.watermark = r.optText(QStringLiteral("watermark"));
    p.watermarkType = r.reqInt(QStringLiteral("watermarkType"));
    p.watermarkOpacity = r.reqInt(QStringLiteral("watermarkOpacity"));
    p.statusCapture = r.reqInt(QStringLiteral("statusCapture"));
    p.statusRemark = r.reqInt(QStringLiteral("statusRemark"));
    p.tags = r.optText(QStringLiteral("tags"));
    p.basicServiceNum = r.optInt(QStringLiteral("basicServiceNum"));
    p.addServiceType = r.optInt(QStringLiteral("addServiceType"));
    // This price is a text, unlike negativePrice and finalPrice; a JSON number under the key fails
    // the project.
    p.addServicePrice = r.optText(QStringLiteral("addServicePrice"));
    p.downEnable = r.reqInt(QStringLiteral("downEnable"));
    p.music = r.optText(QStringLiteral("music"));
    p.negativeDnUrl = r.optText(QStringLiteral("negativeDnUrl"));
    p.negativePwd = r.optText(QStringLiteral("negativePwd"));
    p.negativePrice = r.optInt(QStringLiteral("negativePrice"));
    p.finalPrice = r.optInt(QStringLiteral("finalPrice"));
    // The member's default of 1 does not stand in for a missing status; the read fails instead.
    p.status = r.reqInt(QStringLiteral("status"));
    p.statusRemoved = r.reqInt(QStringLiteral("statusRemoved"));
    p.statusLocked = r.reqInt(QStringLiteral("statusLocked"));
    // These two may be absent or null and then count as unpaid, while the status flags above must
    // be present.
    p.statusNegative = r.intOr(QStringLiteral("statusNegative"), 0);
    p.statusFinal = r.intOr(QStringLiteral("statusFinal"), 0);
    // The times may be numbers or decimal text, so "1700000000000" is accepted; text that is no
    // integer fails the project, whereas a plan's time would read as 0.
    p.lastUpdateTime = r.reqIntOrText(QStringLiteral("lastUpdateTime"));
    p.createTime = r.reqIntOrText(QStringLiteral("createTime"));
    return r.finish(std::move(p));
}
