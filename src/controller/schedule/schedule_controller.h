#pragma once

#include "controller/controller.h"
#include "custom_calendar/model/date_model.h"
#include "event_bus.h"
#include "model/noti.h"
#include "model/plan.h"
#include "model/schedule.h"
#include "utils/xlsx_sheet_writer.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QPointer>

#include <optional>

class CalendarController;

// The schedule pane's state: the month the calendar shows, the selected day,
// the global and the month's day settings, the month's plans by day and the
// count of reservations waiting. It answers the day cells' questions (open?
// room for one more plan? the selected day's limit) and follows the events
// that change plans and reservations. Registered once, without a tag, by the
// schedule pane; the plan and settings dialogs find it in the registry.
class ScheduleController final : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScheduleController)
public:
    ScheduleController();
    ~ScheduleController() override;

    void onInit() override;
    void onClose() override;

    [[nodiscard]] CalendarController *calendarController() const { return m_calendar; }
    // The selected day.
    [[nodiscard]] const DateModel &current() const { return m_current; }
    [[nodiscard]] int currentYear() const { return m_year; }
    [[nodiscard]] int currentMonth() const { return m_month; }
    // True until the first settings load has answered.
    [[nodiscard]] bool isLoading() const { return m_loading; }
    [[nodiscard]] const std::optional<ScheduleSetting> &setting() const { return m_setting; }
    [[nodiscard]] const QList<ScheduleDay> &daySettings() const { return m_daySettings; }
    // Day of the shown month -> its plans, in reply order.
    [[nodiscard]] const QMap<int, QList<Plan>> &planMap() const { return m_planMap; }
    [[nodiscard]] const QList<Plan> &plans() const { return m_plans; }
    [[nodiscard]] qint64 reservationCount() const { return m_reservationCount; }

    // The plans of a day of the shown month (none for other days).
    [[nodiscard]] QList<Plan> plansOf(const DateModel &day) const;
    // What a day's cell shows, in one answer.
    struct DayShown
    {
        bool inMonth = false;
        bool current = false; // the selected day
        bool open = true;
        QList<Plan> plans; // shared with the month's: the same list until the plans change
    };
    [[nodiscard]] DayShown dayShown(const DateModel &day) const;
    [[nodiscard]] bool isInShownMonth(const DateModel &day) const;

    // Each load replaces its part of the state when it answers; an answer to
    // a load that a later one (another month, a newer reload) superseded is dropped.
    QCoro::Task<> loadSetting();
    QCoro::Task<> loadPlans();
    QCoro::Task<> loadReservationCount();
    // The three loads one after the other.
    QCoro::Task<> refreshData();
    // Reloads the pending count once when the batch holds a new reservation (6, 6).
    void syncNotification(const QList<Noti> &list);

    // The day's own setting decides, then the global open weekdays; with
    // neither the day is open.
    [[nodiscard]] bool isOpen(const DateModel &day) const;
    [[nodiscard]] bool hasDaySetting(const DateModel &day) const;
    // One more plan fits under the day's own limit, else the global one;
    // with neither there is no limit.
    [[nodiscard]] bool isAble(const DateModel &day) const;
    // The selected day's limit: its own, else the global one, else 0.
    [[nodiscard]] qint64 getCurrentPlanLimit() const;

    // Selects a day: the calendar's selection and `current`.
    void select(const DateModel &day);
    // Opens or closes a day ({"isOpen", "time"}), then reloads the settings
    // whatever the answer.
    QCoro::Task<> setDayOpen(DateModel day, bool open);
    // Deletes the day's own setting; the service's flag. Reloads the settings.
    QCoro::Task<bool> deleteSettingByDay(DateModel day);

    // Asks where to save, then writes the month's plans, or the given plans
    // of the selected day. Silent when written; a failed write says why.
    QCoro::Task<> exportExcel();
    QCoro::Task<> exportExcelByDay(QList<Plan> plans);

    // Local midnight of a day, in milliseconds.
    [[nodiscard]] static qint64 midnight(const DateModel &day);
    // 00:00 of the 1st of the shown month.
    [[nodiscard]] qint64 monthStart() const;
    // "2024年3月档期安排-<ms>.xlsx" and "2024年3月5日档期安排-<ms>.xlsx".
    [[nodiscard]] static QString monthExportName(const DateModel &day, qint64 nowMs);
    [[nodiscard]] static QString dayExportName(const DateModel &day, qint64 nowMs);
    // The worksheet of plans: 时间, 姓名, 联系电话, 套系, 金额, 拍摄地点, 备注.
    [[nodiscard]] static XlsxSheet exportSheet(const QList<Plan> &plans);

private:
    [[nodiscard]] const ScheduleDay *daySettingOf(const DateModel &day) const;
    void onMonthChanged(int year, int month);
    QCoro::Task<> exportTo(QString proposedName, QList<Plan> plans);

    CalendarController *m_calendar = nullptr;
    int m_monthListener = 0;
    DateModel m_current;
    int m_year = 0;
    int m_month = 0;
    bool m_loading = true;
    std::optional<ScheduleSetting> m_setting;
    QList<ScheduleDay> m_daySettings;
    QMap<int, QList<Plan>> m_planMap;
    QList<Plan> m_plans;
    qint64 m_reservationCount = 0;

    // Tickets of the latest load of each kind: older answers are dropped.
    quint64 m_settingTicket = 0;
    quint64 m_planTicket = 0;
    quint64 m_countTicket = 0;

    EventBus::Listener m_planUpdated;
    EventBus::Listener m_reservationHandled;
    EventBus::Listener m_notified;
};
