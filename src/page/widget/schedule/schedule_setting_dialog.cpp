/*
 * Builds the form for the global schedule setting and supplies the loading, showing and saving
 * that the shared setting form calls. The controls don't hold the truth themselves: they write
 * into m_setting, mostly through edit(), which then refreshes them all from it. Saving sends
 * m_setting whole and has the schedule reload. Until a setting has loaded, the controls stay
 * hidden and changes are dropped.
 */
#include "page/widget/schedule/schedule_setting_dialog.h"

#include "controller/schedule/open_time_rules.h"
#include "controller/schedule/schedule_controller.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/custom/flow_layout.h"
#include "page/widget/custom/toggle_switch.h"
#include "page/widget/home/msg_close_tips.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/schedule/open_time_list.h"
#include "page/widget/schedule/setting_controls.h"
#include "service/schedule_service.h"
#include "widget/theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 590;

// The weekday chips in display order. Sunday has the value 0 but is listed last, so the position
// in this list is not the weekday value.
const QList<std::pair<QString, int>> &weekDays()
{
    static const QList<std::pair<QString, int>> days{
        {QStringLiteral("周一"), 1}, {QStringLiteral("周二"), 2}, {QStringLiteral("周三"), 3},
        {QStringLiteral("周四"), 4}, {QStringLiteral("周五"), 5}, {QStringLiteral("周六"), 6},
        {QStringLiteral("周日"), 0},
    };
    return days;
}

} // namespace

// Texts with their hours. The drop-down is filled in this order, and showSetting() uses the
// position here as the drop-down's index, so the two must stay in step.
const QList<std::pair<QString, qint64>> &ScheduleSettingDialog::remindChoices()
{
    static const QList<std::pair<QString, qint64>> choices{{QStringLiteral("1小时"), 1},
                                                           {QStringLiteral("2小时"), 2},
                                                           {QStringLiteral("5小时"), 5},
                                                           {QStringLiteral("一天"), 24},
                                                           {QStringLiteral("两天"), 48}};
    return choices;
}

ScheduleSettingDialog::ScheduleSettingDialog(ScheduleController *schedule, QWidget *parent)
    : ScheduleSettingForm(schedule, kWidth, parent)
{
    setObjectName(QStringLiteral("scheduleSettingDialog"));
    // Added before addBody(), which puts it above the scrolled part, so it stays in place while
    // the controls scroll.
    outer()->addWidget(new MsgCloseTips(QStringLiteral("您未开启消息提醒，无法及时收到档期提醒！")));
    QVBoxLayout *column = addBody(QStringLiteral("settingBody"));

    auto *reservableRow = new QHBoxLayout;
    reservableRow->addWidget(settingCaption(QStringLiteral("开放小程序预约")));
    reservableRow->addStretch(1);
    m_reservable = new ToggleSwitch;
    m_reservable->setObjectName(QStringLiteral("reservableSwitch"));
    reservableRow->addWidget(m_reservable);
    column->addLayout(reservableRow);
    column->addWidget(settingNote(QStringLiteral("客户是否可通过小程序预约档期")));
    column->addSpacing(8);

    column->addWidget(settingCaption(QStringLiteral("开放日期")));
    auto *chipBox = new QWidget;
    auto *chips = new FlowLayout(chipBox, 10, 10);
    for (const auto &[name, value] : weekDays()) {
        auto *chip = new WeekdayChip(name, value);
        chips->addWidget(chip);
        m_chips << chip;
        const int weekday = value;
        // Connected to the click, so selecting chips in showSetting() doesn't by itself toggle a
        // day.
        connect(chip, &QAbstractButton::clicked, this, [this, weekday] { toggleDay(weekday); });
    }
    column->addWidget(chipBox);
    column->addSpacing(8);

    addOpenTime(column);
    column->addSpacing(8);

    column->addWidget(settingCaption(QStringLiteral("档期提醒")));
    auto *remindRow = new QHBoxLayout;
    remindRow->setSpacing(10);
    remindRow->addWidget(settingNote(QStringLiteral("拍摄开始前")));
    m_remind = new DropDown;
    m_remind->setObjectName(QStringLiteral("remindBox"));
    m_remind->setFixedSize(120, 32);
    // The hours travel as item data, so the handler below reads them back without looking at the
    // text.
    for (const auto &[text, hours] : remindChoices())
        m_remind->addItem(text, hours);
    remindRow->addWidget(m_remind);
    remindRow->addWidget(settingNote(QStringLiteral("通知我")));
    remindRow->addStretch(1);
    column->addLayout(remindRow);
    column->addStretch(1);

    connect(m_reservable, &ToggleSwitch::toggled, this,
            [this](bool on) { edit([on](ScheduleSetting &s) { s.reservable = on ? 1 : 0; }); });
    // `activated` fires only when the user picks an entry, so setCurrentIndex() in showSetting()
    // doesn't write back into the setting. No refresh is needed, as the box already shows the
    // choice.
    connect(m_remind, &QComboBox::activated, this, [this](int index) {
        if (m_setting && index >= 0)
            m_setting->remindTime = m_remind->itemData(index).toLongLong();
    });
    // Comes last because it connects the controls made by addOpenTime() and starts loading, whose
    // answer is shown in the widgets created above.
    finish();
}

void ScheduleSettingDialog::open(ScheduleController *schedule)
{
    CommonDialog::open(new CommonDialog({.width = kWidth, .height = 700, .title = QStringLiteral("全局档期设置")},
                                        new ScheduleSettingDialog(schedule)));
}

QCoro::Task<> ScheduleSettingDialog::loadSetting()
{
    // Tells after the wait whether the dialog still exists; m_setting may only be touched if it
    // does.
    QPointer<ScheduleSettingDialog> self(this);
    std::optional<ScheduleSetting> setting = co_await ScheduleService::getGlobalSetting();
    // A failed load leaves m_setting empty, so the form keeps its blank page and save() returns
    // without sending.
    if (!self || !setting)
        co_return;
    m_setting = std::move(setting);
    refresh();
}

void ScheduleSettingDialog::toggleDay(int weekday)
{
    // The chip's look follows from the data: edit() changes openDays, and the refresh then selects
    // the chips through showSetting().
    edit([weekday](ScheduleSetting &s) { s.openDays = OpenDays::toggle(s.openDays, weekday); });
}

int ScheduleSettingDialog::contentHeight(const ScheduleSetting &setting) const
{
    // Read on each refresh, so choosing another booking type also resizes the content and refits
    // the dialog's frame.
    return setting.openType == 1 ? 650 : 660;
}

void ScheduleSettingDialog::showSetting(const ScheduleSetting &s)
{
    m_reservable->setChecked(s.reservable > 0);
    for (WeekdayChip *chip : std::as_const(m_chips))
        chip->setSelected(OpenDays::contains(s.openDays, chip->value()));
    // Stays -1, which leaves the box without a selection, when there is no reminder or its hours
    // aren't offered. 24 hours selects index 3, while 3 hours selects nothing, and m_setting keeps
    // the 3 until the user picks an entry.
    int remind = -1;
    for (int i = 0; i < remindChoices().size(); ++i) {
        if (s.remindTime && remindChoices().at(i).second == *s.remindTime)
            remind = i;
    }
    m_remind->setCurrentIndex(remind);
}

QCoro::Task<bool> ScheduleSettingDialog::saveSetting()
{
    // Dereferenced without a check because save() returns early when nothing has loaded. Unlike
    // the day's form, this one sends the setting even if nothing changed.
    const QJsonObject body = ScheduleService::globalSettingBody(*m_setting);
    // Taken before the wait: the dialog may be gone when the answer comes.
    const QPointer<ScheduleController> schedule = m_schedule;
    // From here on only locals are used, since the wait may outlast the dialog.
    const std::optional<ScheduleSetting> saved = co_await ScheduleService::updateGlobalSetting(body);
    // The schedule shows what the back end holds now, whatever the answer.
    if (schedule)
        co_await schedule->loadSetting();
    co_return saved.has_value();
}
