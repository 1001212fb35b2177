/*
 * Widgets and steps shared by settings dialogs: a limit row, an open type row, weekday chips, a
 * scrolled body, a save bar and the save coroutine. The rows report what the user picks through
 * signals and show what their setters are given, while the values themselves stay with the owner.
 * One number links the parts: open type 1 (whole day) or 2 (custom slots) is the radio button's
 * id, decides in OpenTypeControls::show which section is visible, and decides in
 * saveSettingsDialog whether a slot is required.
 */
#include "page/widget/schedule/setting_controls.h"

#include "controller/controller.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/check_controls.h"
#include "page/widget/custom/my_num_text_box.h"
#include "page/widget/custom/slider.h"
#include "page/widget/navigation/view_util.h"
#include "widget/theme.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

PlanLimitRow::PlanLimitRow(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("planLimitRow"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    m_slider = new Slider;
    m_slider->setObjectName(QStringLiteral("planLimitSlider"));
    m_slider->setRange(kMin, kMax);
    row->addWidget(m_slider, 1);
    m_box = new MyNumTextBox(kMin, kMax);
    m_box->setObjectName(QStringLiteral("planLimitBox"));
    m_box->setFixedWidth(90);
    row->addWidget(m_box);
    // Neither control moves the other here. Both just emit valueChosen, and the pair agrees again
    // once the owner hands the number back through setValue.
    connect(m_slider, &QSlider::valueChanged, this, &PlanLimitRow::valueChosen);
    m_box->setOnChanged([this](int v) { Q_EMIT valueChosen(v); });
}

void PlanLimitRow::setValue(qint64 limit)
{
    // Moving the slider from code would fire valueChanged, and so valueChosen, which would report
    // the owner's own value back as if the user had picked it.
    const QSignalBlocker block(m_slider);
    // The clamp runs in 64 bits before the narrowing to int: 80 puts the slider at 50, and 0 puts
    // it at 1.
    m_slider->setValue(int(std::clamp<qint64>(limit, kMin, kMax)));
    m_box->setValue(int(limit));
}

OpenTypeRow::OpenTypeRow(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("openTypeRow"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    auto *label = new QLabel(QStringLiteral("开放时段："));
    label->setFont(Theme::font(14));
    row->addWidget(label);
    m_allDay = new RadioButton(QStringLiteral("全天"));
    m_allDay->setObjectName(QStringLiteral("allDayRadio"));
    m_custom = new RadioButton(QStringLiteral("自定义场次"));
    m_custom->setObjectName(QStringLiteral("customRadio"));
    auto *group = new QButtonGroup(this);
    // The button ids are the open type values themselves, so idClicked can be wired straight to
    // openTypeChosen. It fires on clicks, not on setChecked, so setOpenType causes no echo.
    group->addButton(m_allDay, 1);
    group->addButton(m_custom, 2);
    row->addWidget(m_allDay);
    row->addWidget(m_custom);
    row->addStretch(1);
    connect(group, &QButtonGroup::idClicked, this, &OpenTypeRow::openTypeChosen);
}

void OpenTypeRow::setOpenType(qint64 type)
{
    // The group is exclusive, so its checked button cannot be unchecked directly. Going from 1 to
    // 2, the first call is ignored and the second one, by checking the other button, clears this
    // one.
    m_allDay->setChecked(type == 1);
    m_custom->setChecked(type == 2);
}

// The chip is not made checkable: a click emits clicked() but leaves the look alone until the
// owner calls setSelected. The value tells the owner which chip was clicked.
WeekdayChip::WeekdayChip(const QString &name, int value, QWidget *parent)
    : QAbstractButton(parent)
    , m_value(value)
{
    setText(name);
    setObjectName(QStringLiteral("weekdayChip"));
    setFont(Theme::font(14));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(64, 32);
}

void WeekdayChip::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void WeekdayChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(m_selected ? QPen(Theme::accent, 1) : QPen(Qt::NoPen));
    p.setBrush(Theme::surface);
    // The half-pixel inset centres the 1 px pen on whole pixels, so the border stays sharp and
    // inside the 64 x 32 chip.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Theme::kRadius, Theme::kRadius);
    p.setPen(m_selected ? Theme::accent : Theme::textMuted);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, text());
}

QLabel *settingCaption(const QString &text)
{
    return Theme::label(text, {.weight = QFont::Medium});
}

QLabel *settingNote(const QString &text)
{
    return Theme::label(text, {.px = 12, .color = Theme::textMuted});
}

void fitDialogFrame(QWidget *body)
{
    // Works only when the frame is the direct parent of the body; a null body or another kind of
    // parent makes this a no-op.
    if (auto *frame = qobject_cast<CommonDialog *>(body ? body->parentWidget() : nullptr)) {
        if (frame->size() != frame->sizeHint())
            frame->resize(frame->sizeHint());
    }
}

QCoro::Task<> saveSettingsDialog(QWidget *dialog, qint64 openType, bool hasSlots,
                                 std::function<QCoro::Task<bool>()> start)
{
    if (openType == 2 && !hasSlots) {
        ViewUtil::showInfoBar(dialog, {.title = QStringLiteral("未添加任何时间段")});
        co_return;
    }
    // The dialog can be destroyed while the save is awaited, so after the co_await it is reached
    // only through this guarded pointer.
    QPointer<QWidget> self(dialog);
    const RouteHandle loading = ViewUtil::showLoadingDialog(dialog);
    // The callable is a by-value parameter and therefore lives in the coroutine frame, which keeps
    // its captures alive until the save has finished.
    QCoro::Task<bool> saving = start();
    const bool saved = co_await std::move(saving);
    // Hidden before the check below, so the ring goes away even when the dialog was closed during
    // the save.
    ViewUtil::hideLoadingDialog(loading);
    if (!self || !Controller::isShown(self))
        co_return;
    if (saved) {
        CommonDialog::closeOf(self);
        // The dialog has just been told to close, so this bar is not attached to it, unlike the
        // failure bar.
        ViewUtil::showInfoBar(nullptr, {.title = QStringLiteral("已保存"), .severity = ViewUtil::Severity::Success});
    } else {
        ViewUtil::showInfoBar(self, {.title = QStringLiteral("保存失败"), .severity = ViewUtil::Severity::Warning});
    }
}

QScrollArea *addScrolledBody(QVBoxLayout *outer, QWidget *body)
{
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    // The object name is read once, here, so it must be set before the call. Selecting by name
    // keeps the transparent background from spreading to the children of the body.
    body->setStyleSheet(QStringLiteral("#%1 { background: transparent; }").arg(body->objectName()));
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);
    return scroll;
}

OpenTypeControls OpenTypeControls::add(QVBoxLayout *column, OpenTimeList::Access slotSource)
{
    OpenTypeControls c;
    c.openType = new OpenTypeRow;
    column->addWidget(c.openType);
    c.limitSection = new QWidget;
    auto *limitColumn = new QVBoxLayout(c.limitSection);
    limitColumn->setContentsMargins(0, 0, 0, 0);
    limitColumn->addWidget(settingCaption(QStringLiteral("计划饱和数量")));
    c.limit = new PlanLimitRow;
    limitColumn->addWidget(c.limit);
    column->addWidget(c.limitSection);
    c.slotList = new OpenTimeList(std::move(slotSource));
    column->addWidget(c.slotList);
    return c;
}

void OpenTypeControls::show(qint64 type, qint64 planLimit) const
{
    openType->setOpenType(type);
    // At most one of the two sections is visible; a type other than 1 or 2 hides both. The limit
    // and the slots are still updated while hidden, so they are current when their type is chosen.
    limitSection->setVisible(type == 1);
    limit->setValue(planLimit);
    slotList->setVisible(type == 2);
    slotList->refresh();
}

// Nothing is connected here; the caller wires the returned button to its own save.
QPushButton *addSaveBar(QVBoxLayout *outer)
{
    auto *bar = new QWidget;
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(30, 12, 30, 20);
    auto *save = new FilledButton(QStringLiteral("保存"));
    save->setObjectName(QStringLiteral("saveButton"));
    save->setFixedSize(200, 40);
    barLayout->addWidget(save, 0, Qt::AlignCenter);
    outer->addWidget(bar);
    return save;
}
