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

constexpr int kWidth = 460;

// The copy kept to tell whether anything changed, made through the JSON form.
std::optional<ScheduleDay> copyOf(const ScheduleDay &day)
{
    return ScheduleDay::fromJson(day.toJson());
}

} // namespace

ScheduleDaySettingDialog::ScheduleDaySettingDialog(const DateModel &dateModel, ScheduleController *schedule,
                                                   QWidget *parent)
    : QWidget(parent)
    , m_schedule(schedule)
    , m_dateModel(dateModel)
    , m_time(ScheduleController::midnight(dateModel))
    , m_weekday(OpenDays::weekdayOf(dateModel.date()))
{
    setObjectName(QStringLiteral("scheduleDaySettingDialog"));
    setFixedWidth(kWidth);
    m_stack = new QStackedLayout(this);
    m_empty = new QWidget;
    m_empty->setFixedHeight(600);
    m_stack->addWidget(m_empty);

    m_content = new QWidget;
    m_content->setFixedHeight(610);
    auto *outer = new QVBoxLayout(m_content);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("daySettingBody"));
    addScrolledBody(outer, body);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(30, 20, 30, 20);
    column->setSpacing(12);

    auto *headingRow = new QHBoxLayout;
    headingRow->setSpacing(10);
    const QDate date = dateModel.date();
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

    m_openTime = OpenTypeControls::add(column, [this]() -> std::optional<QList<OpenTime>> * {
        return m_daySetting ? &m_daySetting->openTimes : nullptr;
    });
    column->addStretch(1);

    auto *note = settingNote(QStringLiteral("*当全局设置与本日设置冲突时，优先生效本日设置"));
    note->setContentsMargins(30, 6, 30, 0);
    outer->addWidget(note);
    m_save = addSaveBar(outer);
    m_stack->addWidget(m_content);

    connect(m_open, &ToggleSwitch::toggled, this, &ScheduleDaySettingDialog::setOpen);
    connect(m_openTime.openType, &OpenTypeRow::openTypeChosen, this, &ScheduleDaySettingDialog::setOpenType);
    connect(m_openTime.limit, &PlanLimitRow::valueChosen, this, &ScheduleDaySettingDialog::setPlanLimit);
    connect(m_openTime.slotList, &OpenTimeList::changed, this, &ScheduleDaySettingDialog::refresh);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    refresh();
    loadSetting();
}

void ScheduleDaySettingDialog::open(const DateModel &dateModel, ScheduleController *schedule)
{
    CommonDialog::open(new CommonDialog({.width = kWidth, .height = 660, .title = QStringLiteral("本日档期设置")},
                                        new ScheduleDaySettingDialog(dateModel, schedule)));
}

bool ScheduleDaySettingDialog::showsControls() const
{
    return m_stack->currentWidget() == m_content;
}

QCoro::Task<> ScheduleDaySettingDialog::loadSetting()
{
    QPointer<ScheduleDaySettingDialog> self(this);
    std::optional<ScheduleDay> own = co_await ScheduleService::getDaySetting(m_time);
    if (!self)
        co_return;
    if (own) {
        m_daySetting = std::move(own);
        m_loadedSetting = copyOf(*m_daySetting);
        refresh();
        co_return;
    }
    const std::optional<ScheduleSetting> global = co_await ScheduleService::getGlobalSetting();
    if (!self || !global)
        co_return;
    ScheduleDay day;
    day.photogId = global->photogId;
    day.planLimit = global->planLimit;
    day.openType = global->openType;
    day.openTimes = global->openTimes;
    day.time = m_time;
    day.isOpen = OpenDays::contains(global->openDays, m_weekday) ? 1 : 0;
    m_daySetting = day;
    m_loadedSetting = copyOf(day);
    refresh();
}

void ScheduleDaySettingDialog::setOpen(bool open)
{
    if (!m_daySetting)
        return;
    m_daySetting->isOpen = open ? 1 : 0;
    refresh();
}

void ScheduleDaySettingDialog::setOpenType(int type)
{
    if (!m_daySetting)
        return;
    m_daySetting->openType = type;
    refresh();
}

void ScheduleDaySettingDialog::setPlanLimit(int limit)
{
    if (!m_daySetting)
        return;
    m_daySetting->planLimit = limit;
    refresh();
}

void ScheduleDaySettingDialog::refresh()
{
    if (!m_daySetting) {
        m_stack->setCurrentWidget(m_empty);
        return;
    }
    const ScheduleDay &d = *m_daySetting;
    m_stack->setCurrentWidget(m_content);
    fitDialogFrame(this);
    m_open->setChecked(d.isOpen > 0);
    m_openTime.show(d.openType, d.planLimit);
}

QCoro::Task<bool> ScheduleDaySettingDialog::saveSetting()
{
    if (m_daySetting == m_loadedSetting)
        co_return true;
    const QJsonObject body = ScheduleService::daySettingBody(*m_daySetting);
    // Taken before the wait: the dialog may be gone when the answer comes.
    const QPointer<ScheduleController> schedule = m_schedule;
    const std::optional<ScheduleDay> saved = co_await ScheduleService::updateDaySetting(body);
    if (schedule)
        co_await schedule->loadSetting();
    co_return saved.has_value();
}

QCoro::Task<> ScheduleDaySettingDialog::save()
{
    if (!m_daySetting)
        co_return;
    const bool hasSlots = m_daySetting->openTimes && !m_daySetting->openTimes->isEmpty();
    QCoro::Task<> saving = saveSettingsDialog(this, m_daySetting->openType, hasSlots, [this] { return saveSetting(); });
    co_await std::move(saving);
}
