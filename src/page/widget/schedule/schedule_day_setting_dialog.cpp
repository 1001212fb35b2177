/*
 * Builds the form for a single day and supplies the loading, showing and saving that the shared
 * setting form calls. Loading fills m_setting from the day's own setting or from the global one,
 * and keeps a second copy in m_loadedSetting. User changes go through edit(), which alters
 * m_setting and refreshes the controls. Saving compares the two copies and sends only a real
 * difference.
 */
#include "page/widget/schedule/schedule_day_setting_dialog.h"

#include "controller/schedule/open_time_rules.h"
#include "controller/schedule/schedule_controller.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/custom/toggle_switch.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/schedule/open_time_list.h"
#include "page/widget/schedule/setting_controls.h"
#include "service/schedule_service.h"
#include "widget/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// Used for both the form and the frame around it, so the two widths stay equal.
constexpr int kWidth = 460;

// The copy kept to tell whether anything changed, made through the JSON form.
std::optional<ScheduleDay> copyOf(const ScheduleDay &day)
{
    return ScheduleDay::fromJson(day.toJson());
}

} // namespace

ScheduleDaySettingDialog::ScheduleDaySettingDialog(const DateModel &dateModel, ScheduleController *schedule,
                                                   QWidget *parent)
    : ScheduleSettingForm(schedule, kWidth, parent)
    , m_dateModel(dateModel)
    , m_time(ScheduleController::midnight(dateModel))
    , m_weekday(OpenDays::weekdayOf(dateModel.date()))
{
    setObjectName(QStringLiteral("scheduleDaySettingDialog"));
    QVBoxLayout *column = addBody(QStringLiteral("daySettingBody"));

    auto *headingRow = new QHBoxLayout;
    headingRow->setSpacing(10);
    const QDate date = dateModel.date();
    // Month and day aren't padded: 5 March 2024 reads "2024.3.5".
    m_heading = new QLabel(QStringLiteral("%1.%2.%3").arg(date.year()).arg(date.month()).arg(date.day()));
    m_heading->setObjectName(QStringLiteral("dayHeading"));
    m_heading->setFont(Theme::font(24, QFont::DemiBold));
    headingRow->addWidget(m_heading, 0, Qt::AlignBottom);
    m_weekdayLabel = settingNote(OpenDays::weekdayName(date));
    m_weekdayLabel->setObjectName(QStringLiteral("dayWeekday"));
    m_weekdayLabel->setFont(Theme::font(14));
    headingRow->addWidget(m_weekdayLabel, 0, Qt::AlignBottom);
    headingRow->addStretch(1);
    column->addLayout(headingRow);
    column->addSpacing(8);

    auto *openRow = new QHBoxLayout;
    openRow->addWidget(settingCaption(QStringLiteral("本日档期开放")));
    openRow->addStretch(1);
    m_open = new ToggleSwitch;
    m_open->setObjectName(QStringLiteral("dayOpenSwitch"));
    openRow->addWidget(m_open);
    column->addLayout(openRow);
    column->addSpacing(8);

    addOpenTime(column);
    column->addStretch(1);

    auto *note = settingNote(QStringLiteral("*当全局设置与本日设置冲突时，优先生效本日设置"));
    note->setContentsMargins(30, 6, 30, 0);
    outer()->addWidget(note);
    connect(m_open, &ToggleSwitch::toggled, this, &ScheduleDaySettingDialog::setOpen);
    // Has to come last: it connects the controls made by addOpenTime() and starts loadSetting(),
    // whose answer is shown in the widgets built above.
    finish();
}

void ScheduleDaySettingDialog::open(const DateModel &dateModel, ScheduleController *schedule)
{
    CommonDialog::open(new CommonDialog({.width = kWidth, .height = 660, .title = QStringLiteral("本日档期设置")},
                                        new ScheduleDaySettingDialog(dateModel, schedule)));
}

QCoro::Task<> ScheduleDaySettingDialog::loadSetting()
{
    // The dialog can be closed during either wait, so no member may be touched afterwards until
    // this pointer has been checked.
    QPointer<ScheduleDaySettingDialog> self(this);
    std::optional<ScheduleDay> own = co_await ScheduleService::getDaySetting(m_time);
    if (!self)
        co_return;
    if (own) {
        m_setting = std::move(own);
        // Copied before refresh() so that it holds the setting as loaded, before any change.
        m_loadedSetting = copyOf(*m_setting);
        refresh();
        co_return;
    }
    const std::optional<ScheduleSetting> global = co_await ScheduleService::getGlobalSetting();
    // Without a global setting there is nothing to show: m_setting stays empty, the form keeps its
    // blank page and save() returns at once.
    if (!self || !global)
        co_return;
    // Builds the day from the global setting: limit, booking type and slots are taken over, and
    // the day counts as open when its weekday is among the global open days.
    ScheduleDay day;
    day.photogId = global->photogId;
    day.planLimit = global->planLimit;
    day.openType = global->openType;
    day.openTimes = global->openTimes;
    day.time = m_time;
    day.isOpen = OpenDays::contains(global->openDays, m_weekday) ? 1 : 0;
    m_setting = day;
    // The derived day counts as the loaded state too, so saving it untouched sends nothing and
    // doesn't store a setting for this day.
    m_loadedSetting = copyOf(day);
    refresh();
}

void ScheduleDaySettingDialog::setOpen(bool open)
{
    // Before the setting has loaded edit() does nothing, so an early toggle isn't kept.
    edit([open](ScheduleDay &d) { d.isOpen = open ? 1 : 0; });
}

void ScheduleDaySettingDialog::showSetting(const ScheduleDay &day)
{
    m_open->setChecked(day.isOpen > 0);
}

QCoro::Task<bool> ScheduleDaySettingDialog::saveSetting()
{
    // Compares by value, so a change that was undone again also counts as unchanged. The
    // dereference below relies on save() having checked that m_setting is there.
    if (m_setting == m_loadedSetting)
        co_return true;
    const QJsonObject body = ScheduleService::daySettingBody(*m_setting);
    // Taken before the wait: the dialog may be gone when the answer comes.
    const QPointer<ScheduleController> schedule = m_schedule;
    const std::optional<ScheduleDay> saved = co_await ScheduleService::updateDaySetting(body);
    // Reloads after a failed update as well; the result reports only whether a day came back. From
    // the first wait on, only locals are used.
    if (schedule)
        co_await schedule->loadSetting();
    co_return saved.has_value();
}
