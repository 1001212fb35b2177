#pragma once

#include "custom_calendar/model/date_model.h"
#include "model/schedule.h"
#include "page/widget/schedule/schedule_setting_form.h"

#include <QCoroTask>

#include <optional>

class QLabel;
class ScheduleController;
class ToggleSwitch;

// "本日档期设置": one day open or closed, booked as a whole under one limit or
// in custom slots. It shows the day's own setting, or what the global one
// gives the day; "保存" stores the day's own (nothing is sent when nothing
// changed).
class ScheduleDaySettingDialog final : public ScheduleSettingForm<ScheduleDay>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScheduleDaySettingDialog)
public:
    ScheduleDaySettingDialog(const DateModel &dateModel, ScheduleController *schedule, QWidget *parent = nullptr);

    static void open(const DateModel &dateModel, ScheduleController *schedule);

    [[nodiscard]] qint64 time() const { return m_time; }
    [[nodiscard]] int weekday() const { return m_weekday; }
    [[nodiscard]] QLabel *heading() const { return m_heading; }
    [[nodiscard]] QLabel *weekdayLabel() const { return m_weekdayLabel; }
    [[nodiscard]] ToggleSwitch *openSwitch() const { return m_open; }

    QCoro::Task<> loadSetting() override;
    // True at once when nothing changed; else sends the day and has the
    // schedule reload, true when the back end returned the day.
    QCoro::Task<bool> saveSetting() override;

    void setOpen(bool open);

private:
    [[nodiscard]] int contentHeight(const ScheduleDay &) const override { return 610; }
    void showSetting(const ScheduleDay &day) override;

    DateModel m_dateModel;
    qint64 m_time;
    int m_weekday;
    std::optional<ScheduleDay> m_loadedSetting;
    QLabel *m_heading;
    QLabel *m_weekdayLabel;
    ToggleSwitch *m_open;
};
