#pragma once

#include "model/plan.h"
#include "model/schedule.h"
#include "service/base_service.h"

#include <QList>

// The body of a plan save. Time in milliseconds, price in fen.
struct PlanForm
{
    QString name;
    QString mobile;
    qint64 time = 0;
    qint64 payStatus = 0;
    std::optional<qint64> id;            // when an existing plan is edited
    std::optional<qint64> reservationId; // when made from a reservation
    std::optional<qint64> comboId;
    std::optional<qint64> price;
    // Sent as typed, only when not blank after trimming.
    QString remark;
    QString address;

    [[nodiscard]] QJsonObject toBody() const;
};

// Plans, day settings and the global schedule settings.
class ScheduleService final : public BaseService
{
public:
    // Plans of the month starting at `startTime` (local midnight of the 1st).
    static QCoro::Task<RecordList<Plan>> getPlanList(qint64 startTime);
    // The same; nothing when the list could not be read.
    static QCoro::Task<std::optional<RecordList<Plan>>> readPlanList(qint64 startTime);
    static QCoro::Task<QList<Plan>> getPlanListByDay(qint64 dayTime);
    // A body without "id" makes a new plan: sent once, and an answer lost on
    // the way is settled by the day's plans (CreateLookups).
    static QCoro::Task<Result<Plan>> savePlan(QJsonObject body);
    // action 1: the plan alone; 2: the plan and its bound project.
    static QCoro::Task<bool> deletePlan(qint64 id, qint64 action);
    static QCoro::Task<Result<bool>> changePlanStatus(qint64 id, qint64 status);
    static QCoro::Task<Result<bool>> changePlanPayStatus(qint64 id, qint64 status);

    static QCoro::Task<RecordList<ScheduleDay>> getDaySettingList(qint64 startTime);
    static QCoro::Task<std::optional<ScheduleDay>> getDaySetting(qint64 time);
    static QCoro::Task<std::optional<ScheduleDay>> updateDaySetting(QJsonObject body);
    static QCoro::Task<bool> deleteSettingByDay(qint64 time);
    static QCoro::Task<std::optional<ScheduleSetting>> getGlobalSetting();
    static QCoro::Task<std::optional<ScheduleSetting>> updateGlobalSetting(QJsonObject body);

    // The day-setting dialog's save: planLimit, isOpen, time (a number here),
    // openType, and the slots as JSON text when the day has a list; with
    // openType 2 the day's limit is the sum of its slots' limits.
    [[nodiscard]] static QJsonObject daySettingBody(const ScheduleDay &day);
    // A day cell's open or close action.
    [[nodiscard]] static QJsonObject dayOpenBody(qint64 time, bool open);
    // The global settings save, with the same slot rule.
    [[nodiscard]] static QJsonObject globalSettingBody(const ScheduleSetting &setting);

private:
    static QCoro::Task<Result<Plan>> createPlan(QJsonObject body);
    static QCoro::Task<Result<Plan>> editPlan(QJsonObject body);
};
