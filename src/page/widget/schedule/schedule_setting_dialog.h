#pragma once

#include "model/schedule.h"
#include "page/widget/schedule/schedule_setting_form.h"

#include <QCoroTask>
#include <QList>

class QComboBox;
class ScheduleController;
class ToggleSwitch;
class WeekdayChip;

// "全局档期设置": whether clients may book in the mini-program, the open
// weekdays, a whole day under one limit or custom slots, and the reminder;
// "保存" sends all of it.
class ScheduleSettingDialog final : public ScheduleSettingForm<ScheduleSetting>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScheduleSettingDialog)
public:
    explicit ScheduleSettingDialog(ScheduleController *schedule, QWidget *parent = nullptr);

    static void open(ScheduleController *schedule);

    // "1小时" … "两天" and their hours.
    static const QList<std::pair<QString, qint64>> &remindChoices();

    [[nodiscard]] ToggleSwitch *reservableSwitch() const { return m_reservable; }
    [[nodiscard]] const QList<WeekdayChip *> &chips() const { return m_chips; }
    [[nodiscard]] QComboBox *remindBox() const { return m_remind; }

    QCoro::Task<> loadSetting() override;
    QCoro::Task<bool> saveSetting() override;

    void toggleDay(int weekday);

private:
    [[nodiscard]] int contentHeight(const ScheduleSetting &setting) const override;
    void showSetting(const ScheduleSetting &setting) override;

    ToggleSwitch *m_reservable;
    QList<WeekdayChip *> m_chips;
    QComboBox *m_remind;
};
