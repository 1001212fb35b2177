#pragma once

#include "controller/schedule/plan_rules.h"
#include "model/plan.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

// What a plan card and its menu do. Each action takes the plan as it was when
// it started; `card` is where dialogs and messages are shown, while it is
// still on screen. Successes are announced on the event bus ("planUpdated"
// and the project events) whatever became of the card: the schedule reloads
// and builds new cards.
namespace PlanItemActions {

// "复制信息": the plan's seven lines on the clipboard, "已复制".
void copy(QWidget *card, const Plan &plan);
// A status entry: its refusal, the shot confirmation for "已拍摄", or the change.
QCoro::Task<> chooseStatus(QPointer<QWidget> card, Plan plan, PlanRules::Choice choice);
// Sends a status (or payment state) change; the back end's flag.
QCoro::Task<bool> changeStatus(QPointer<QWidget> card, Plan plan, qint64 status);
QCoro::Task<bool> changePayStatus(QPointer<QWidget> card, Plan plan, qint64 status);
// "修改档期状态": 1 for "仅变更状态", 2 for "确定，并创建项目", nothing when closed.
QCoro::Task<std::optional<int>> askShot();
// "确定删除该计划吗？": the button's answer (0, 1 or 2), nothing when closed.
QCoro::Task<std::optional<int>> askDelete(bool withProject);
// Asks, then deletes the plan (with its project only when chosen).
QCoro::Task<> remove(QPointer<QWidget> card, Plan plan);
// The create-project dialog for the plan, then the project; opens its page.
QCoro::Task<> createProject(QPointer<QWidget> card, Plan plan);
// Fetches the bound project and opens its page.
QCoro::Task<> openProject(QPointer<QWidget> card, qint64 projectId);

} // namespace PlanItemActions
