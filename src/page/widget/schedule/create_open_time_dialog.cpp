/*
 * Edits one time slot, its start, end and plan limit, and returns it to a waiting coroutine. The
 * members hold the state as milliseconds since the epoch and a count; the pickers, slider and
 * number box are views of it. A change in a control goes through a setter, which updates its
 * member and calls refresh to bring the controls back in step. Confirming checks the times and
 * either shows the reason for a refusal or closes with the slot.
 */
#include "page/widget/schedule/create_open_time_dialog.h"

#include "controller/schedule/open_time_rules.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/my_num_text_box.h"
#include "page/widget/custom/my_time_picker.h"
#include "page/widget/custom/slider.h"
#include "page/widget/custom/time_picker_content_popup.h"
#include "page/widget/navigation/view_util.h"
#include "widget/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel *caption(const QString &text)
{
    return Theme::label(text, {.color = Theme::textSecondary});
}

} // namespace

CreateOpenTimeDialog::CreateOpenTimeDialog(const std::optional<OpenTime> &lastOpenTime,
                                           const std::optional<OpenTime> &editOpenTime, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("createOpenTimeDialog"));
    // The starting values come from the last slot and the slot being edited, as initialSlot
    // decides. They must be in the members before refresh at the end of the constructor copies
    // them to the controls.
    const OpenTime initial = OpenTimeRules::initialSlot(lastOpenTime, editOpenTime);
    m_start = initial.startTime;
    m_end = initial.endTime;
    m_limit = initial.planLimit;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(30, 20, 30, 24);
    column->setSpacing(10);
    column->addWidget(caption(QStringLiteral("场次时段：")));
    auto *times = new QHBoxLayout;
    times->setSpacing(8);
    m_startPicker = new MyTimePicker;
    m_startPicker->setObjectName(QStringLiteral("slotStart"));
    m_startPicker->setFixedWidth(110);
    times->addWidget(m_startPicker);
    auto *dash = new QLabel(QStringLiteral("-"));
    dash->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(Theme::css(Theme::textMuted)));
    times->addWidget(dash);
    m_endPicker = new MyTimePicker;
    m_endPicker->setObjectName(QStringLiteral("slotEnd"));
    m_endPicker->setFixedWidth(110);
    times->addWidget(m_endPicker);
    times->addStretch(1);
    column->addLayout(times);
    column->addSpacing(8);
    column->addWidget(caption(QStringLiteral("本场次计划饱和量：")));
    auto *limits = new QHBoxLayout;
    limits->setSpacing(12);
    m_slider = new Slider;
    m_slider->setObjectName(QStringLiteral("slotLimitSlider"));
    m_slider->setRange(kMinLimit, kMaxLimit);
    limits->addWidget(m_slider, 1);
    m_box = new MyNumTextBox(kMinLimit, kMaxLimit);
    m_box->setObjectName(QStringLiteral("slotLimitBox"));
    m_box->setFixedWidth(90);
    limits->addWidget(m_box);
    column->addLayout(limits);
    column->addSpacing(16);
    auto *ok = new FilledButton(QStringLiteral("确定"));
    ok->setObjectName(QStringLiteral("confirmButton"));
    ok->setFixedSize(160, 36);
    column->addWidget(ok, 0, Qt::AlignHCenter);

    // Only the hour and minute of a picked time are used; its date is dropped, and slotTime makes
    // the stored value.
    m_startPicker->setOnChanged([this](const QDateTime &t) { setStart(t.time().hour(), t.time().minute()); });
    m_endPicker->setOnChanged([this](const QDateTime &t) { setEnd(t.time().hour(), t.time().minute()); });
    // The slider and the box both feed setLimit, so moving one updates the other through refresh.
    connect(m_slider, &QSlider::valueChanged, this, [this](int v) { setLimit(v); });
    m_box->setOnChanged([this](int v) { setLimit(v); });
    connect(ok, &QPushButton::clicked, this, &CreateOpenTimeDialog::confirm);
    refresh();
}

QCoro::Task<std::optional<OpenTime>> CreateOpenTimeDialog::open(std::optional<OpenTime> lastOpenTime,
                                                                std::optional<OpenTime> editOpenTime)
{
    auto *dialog = new CommonDialog({.width = 360, .height = 343, .title = QStringLiteral("添加自定义场次")},
                                    new CreateOpenTimeDialog(lastOpenTime, editOpenTime));
    const RouteHandle route = CommonDialog::open(dialog);
    const QVariant result = co_await route.result();
    // A result of another type, such as an empty one, means that no slot was confirmed.
    if (result.metaType() != QMetaType::fromType<OpenTime>())
        co_return std::nullopt;
    co_return result.value<OpenTime>();
}

void CreateOpenTimeDialog::setStart(int hour, int minute)
{
    m_start = OpenTimeRules::slotTime(hour, minute);
    refresh();
}

void CreateOpenTimeDialog::setEnd(int hour, int minute)
{
    m_end = OpenTimeRules::slotTime(hour, minute);
    refresh();
}

void CreateOpenTimeDialog::setLimit(int limit)
{
    m_limit = limit;
    refresh();
}

void CreateOpenTimeDialog::refresh()
{
    m_startPicker->setSelected(QDateTime::fromMSecsSinceEpoch(m_start));
    m_endPicker->setSelected(QDateTime::fromMSecsSinceEpoch(m_end));
    {
        // Without the block, setValue would emit valueChanged and call setLimit again. It also
        // protects m_limit: for a limit of 15 the slider stops at its maximum of 10, and that 10
        // would be written back.
        const QSignalBlocker block(m_slider);
        m_slider->setValue(int(m_limit));
    }
    m_box->setValue(int(m_limit));
}

void CreateOpenTimeDialog::confirm()
{
    // An empty text means that the times are accepted. Otherwise the dialog stays open with its
    // values, so that they can be corrected.
    const QString refusal = OpenTimeRules::refusal(m_start, m_end);
    if (!refusal.isEmpty()) {
        ViewUtil::showInfoBar(this, {.title = refusal});
        return;
    }
    // Both times are rebuilt from hour and minute, including those a picker never changed. A start
    // of 09:30:15 is passed on as 9 and 30, so its seconds and its original date have no part in
    // the result.
    const QTime start = QDateTime::fromMSecsSinceEpoch(m_start).time();
    const QTime end = QDateTime::fromMSecsSinceEpoch(m_end).time();
    const OpenTime slot{OpenTimeRules::slotTime(start.hour(), start.minute()),
                        OpenTimeRules::slotTime(end.hour(), end.minute()), m_limit};
    CommonDialog::closeOf(this, QVariant::fromValue(slot));
}
