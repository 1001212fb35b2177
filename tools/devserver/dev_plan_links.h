#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// Plans and the projects bound to them. The project's "planId" key is the
// one record of a binding; a plan's "project" summary is read from the
// projects whenever a plan is answered, so creating, binding, renaming,
// binning or deleting a project shows in the schedule at once.
namespace DevPlanLinks {

// The project bound to plan `planId`, or nullptr.
QJsonObject *boundProject(qint64 planId);
// The plan with its "project" summary as the projects stand now.
QJsonObject render(QJsonObject plan);
QJsonArray render(const QJsonArray &plans);
// Why a new project cannot be bound to plan `planId`: empty when it can.
QString refusal(qint64 planId);

} // namespace DevPlanLinks
