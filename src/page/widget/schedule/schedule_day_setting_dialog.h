#pragma once

#include "custom_calendar/model/date_model.h"
#include "model/schedule.h"
#include "page/widget/schedule/setting_controls.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class OpenTimeList;
class OpenTypeRow;
class PlanLimitRow;
class QLabel;
class QPushButton;
class QStackedLayout;
class ScheduleController;
class ToggleSwitch;

// "本日档期设置": one day open or closed, booked as a whole under one limit or
// in custom slots. It shows the day's own setting, or what the global one
// gives the day; "保存" stores the day's own (nothing is sent when nothing
// changed) and the schedule it is given reloads its settings.
class ScheduleDaySettingDialog final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScheduleDaySettingDialog)
public:
    ScheduleDaySettingDialog(const DateModel &dateModel, ScheduleController *schedule, QWidget *parent = nullptr);

    static void open(const DateModel &dateModel, ScheduleController *schedule);

    [[nodiscard]] qint64 time() const { return m_time; }
    [[nodiscard]] int weekday() const { return m_weekday; }
    [[nodiscard]] const std::optional<ScheduleDay> &daySetting() const { return m_daySetting; }
    [[nodiscard]] bool showsControls() const;
    [[nodiscard]] QLabel *heading() const { return m_heading; }
    [[nodiscard]] QLabel *weekdayLabel() const { return m_weekdayLabel; }
    [[nodiscard]] ToggleSwitch *openSwitch() const { return m_open; }
    [[nodiscard]] OpenTypeRow *openTypeRow() const { return m_openTime.openType; }
    [[nodiscard]] PlanLimitRow *limitRow() const { return m_openTime.limit; }
    [[nodiscard]] OpenTimeList *openTimeList() const { return m_openTime.slotList; }
    [[nodiscard]] QPushButton *saveButton() const { return m_save; }

    QCoro::Task<> loadSetting();
    // True at once when nothing changed; else sends the day and has the
    // schedule reload, true when the back end returned the day.
    QCoro::Task<bool> saveSetting();
    // "保存".
    QCoro::Task<> save();

    void setOpen(bool open);
    void setOpenType(int type);
    void setPlanLimit(int limit);

private:
    void refresh();

    QPointer<ScheduleController> m_schedule;
    DateModel m_dateModel;
    qint64 m_time;
    int m_weekday;
    std::optional<ScheduleDay> m_daySetting;
    std::optional<ScheduleDay> m_loadedSetting;
    QStackedLayout *m_stack;
    QWidget *m_empty;
    QWidget *m_content;
    QLabel *m_heading;
    QLabel *m_weekdayLabel;
    ToggleSwitch *m_open;
    OpenTypeControls m_openTime;
    QPushButton *m_save;
};
