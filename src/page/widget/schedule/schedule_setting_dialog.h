#pragma once

#include "model/schedule.h"
#include "page/widget/schedule/setting_controls.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class OpenTimeList;
class OpenTypeRow;
class PlanLimitRow;
class QComboBox;
class QPushButton;
class QStackedLayout;
class ScheduleController;
class ToggleSwitch;
class WeekdayChip;

// "全局档期设置": whether clients may book in the mini-program, the open
// weekdays, a whole day under one limit or custom slots, and the reminder.
// It edits the loaded setting in place and sends all of it on "保存"; the
// schedule it is given then reloads its settings. Nothing shows until a setting loaded.
class ScheduleSettingDialog final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScheduleSettingDialog)
public:
    explicit ScheduleSettingDialog(ScheduleController *schedule, QWidget *parent = nullptr);

    static void open(ScheduleController *schedule);

    // "1小时" … "两天" and their hours.
    static const QList<std::pair<QString, qint64>> &remindChoices();

    [[nodiscard]] const std::optional<ScheduleSetting> &setting() const { return m_setting; }
    [[nodiscard]] bool showsControls() const;
    [[nodiscard]] ToggleSwitch *reservableSwitch() const { return m_reservable; }
    [[nodiscard]] const QList<WeekdayChip *> &chips() const { return m_chips; }
    [[nodiscard]] OpenTypeRow *openTypeRow() const { return m_openTime.openType; }
    [[nodiscard]] PlanLimitRow *limitRow() const { return m_openTime.limit; }
    [[nodiscard]] OpenTimeList *openTimeList() const { return m_openTime.slotList; }
    [[nodiscard]] QComboBox *remindBox() const { return m_remind; }
    [[nodiscard]] QPushButton *saveButton() const { return m_save; }

    QCoro::Task<> loadSetting();
    // Sends the setting, then has the schedule reload its settings; true
    // when the back end returned a setting.
    QCoro::Task<bool> saveSetting();
    // "保存".
    QCoro::Task<> save();

    void toggleDay(int weekday);
    void setOpenType(int type);
    void setPlanLimit(int limit);

private:
    void refresh();

    QPointer<ScheduleController> m_schedule;
    std::optional<ScheduleSetting> m_setting;
    QStackedLayout *m_stack;
    QWidget *m_empty;
    QWidget *m_content;
    ToggleSwitch *m_reservable;
    QList<WeekdayChip *> m_chips;
    OpenTypeControls m_openTime;
    QComboBox *m_remind;
    QPushButton *m_save;
};
