#pragma once

#include "page/widget/schedule/setting_controls.h"

#include <QCoroTask>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QWidget>

#include <optional>

class ScheduleController;

// What both schedule settings dialogs are: nothing shown until their setting
// (the global one, or a day's) has loaded, then a scrolled column of controls
// with how a day is booked among them and "保存" under it. The controls edit
// the loaded setting in place; "保存" refuses custom slots without a slot,
// else sends it (saveSetting) and the schedule given reloads its settings.
// A dialog builds its column between the constructor and finish().
template <class Setting> class ScheduleSettingForm : public QWidget
{
public:
    [[nodiscard]] const std::optional<Setting> &setting() const { return m_setting; }
    [[nodiscard]] bool showsControls() const { return m_stack->currentWidget() == m_content; }
    [[nodiscard]] OpenTypeRow *openTypeRow() const { return m_openTime.openType; }
    [[nodiscard]] PlanLimitRow *limitRow() const { return m_openTime.limit; }
    [[nodiscard]] OpenTimeList *openTimeList() const { return m_openTime.slotList; }
    [[nodiscard]] QPushButton *saveButton() const { return m_save; }

    void setOpenType(int type)
    {
        edit([type](Setting &s) { s.openType = type; });
    }
    void setPlanLimit(int limit)
    {
        edit([limit](Setting &s) { s.planLimit = limit; });
    }

    virtual QCoro::Task<> loadSetting() = 0;
    // Sends the setting, then has the schedule reload its settings; true
    // when the back end returned it.
    virtual QCoro::Task<bool> saveSetting() = 0;
    // "保存".
    QCoro::Task<> save()
    {
        if (!m_setting)
            co_return;
        const bool hasSlots = m_setting->openTimes && !m_setting->openTimes->isEmpty();
        QCoro::Task<> saving =
            saveSettingsDialog(this, m_setting->openType, hasSlots, [this] { return saveSetting(); });
        co_await std::move(saving);
    }

protected:
    ScheduleSettingForm(ScheduleController *schedule, int width, QWidget *parent)
        : QWidget(parent)
        , m_schedule(schedule)
    {
        setFixedWidth(width);
        m_stack = new QStackedLayout(this);
        m_empty = new QWidget;
        m_empty->setFixedHeight(600);
        m_stack->addWidget(m_empty);
        m_content = new QWidget;
        m_outer = new QVBoxLayout(m_content);
        m_outer->setContentsMargins(0, 0, 0, 0);
        m_outer->setSpacing(0);
    }

    // The content, top to bottom: what goes above the scrolled body.
    [[nodiscard]] QVBoxLayout *outer() const { return m_outer; }
    // The scrolled body, named `name`: its column.
    QVBoxLayout *addBody(const QString &name)
    {
        auto *body = new QWidget;
        body->setObjectName(name);
        addScrolledBody(m_outer, body);
        auto *column = new QVBoxLayout(body);
        column->setContentsMargins(30, 20, 30, 20);
        column->setSpacing(12);
        return column;
    }
    // How a day is booked, in `column`.
    void addOpenTime(QVBoxLayout *column)
    {
        m_openTime = OpenTypeControls::add(column, [this]() -> std::optional<QList<OpenTime>> * {
            return m_setting ? &m_setting->openTimes : nullptr;
        });
    }
    // "保存" under the rest; then the form shows what it has and loads its setting.
    void finish()
    {
        m_save = addSaveBar(m_outer);
        m_stack->addWidget(m_content);
        QObject::connect(m_openTime.openType, &OpenTypeRow::openTypeChosen, this,
                         [this](int type) { setOpenType(type); });
        QObject::connect(m_openTime.limit, &PlanLimitRow::valueChosen, this,
                         [this](int limit) { setPlanLimit(limit); });
        QObject::connect(m_openTime.slotList, &OpenTimeList::changed, this, [this] { refresh(); });
        QObject::connect(m_save, &QPushButton::clicked, this, [this] { save(); });
        refresh();
        loadSetting();
    }

    // Changes the loaded setting (nothing before it loaded) and shows it.
    template <class Change> void edit(Change change)
    {
        if (!m_setting)
            return;
        change(*m_setting);
        refresh();
    }
    void refresh()
    {
        if (!m_setting) {
            m_stack->setCurrentWidget(m_empty);
            return;
        }
        m_content->setFixedHeight(contentHeight(*m_setting));
        m_stack->setCurrentWidget(m_content);
        fitDialogFrame(this);
        showSetting(*m_setting);
        m_openTime.show(m_setting->openType, m_setting->planLimit);
    }

    // The content's height for `setting`, and what the dialog's own controls show of it.
    [[nodiscard]] virtual int contentHeight(const Setting &setting) const = 0;
    virtual void showSetting(const Setting &setting) = 0;

    QPointer<ScheduleController> m_schedule;
    std::optional<Setting> m_setting;

private:
    QStackedLayout *m_stack;
    QWidget *m_empty;
    QWidget *m_content;
    QVBoxLayout *m_outer;
    OpenTypeControls m_openTime;
    QPushButton *m_save = nullptr;
};
