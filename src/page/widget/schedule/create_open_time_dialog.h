#pragma once

#include "model/schedule.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class MyNumTextBox;
class MyTimePicker;
class QPushButton;
class Slider;

// "添加自定义场次": one slot's start, end and plan limit. "确定" refuses an end
// not after the start ("结束时间需大于开始时间") or a slot under half an hour
// ("时间段不能小于半小时") and otherwise closes with the slot.
class CreateOpenTimeDialog final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CreateOpenTimeDialog)
public:
    static constexpr int kMinLimit = 1;
    static constexpr int kMaxLimit = 10;

    CreateOpenTimeDialog(const std::optional<OpenTime> &lastOpenTime, const std::optional<OpenTime> &editOpenTime,
                         QWidget *parent = nullptr);

    // Shows the dialog; the new slot, or nothing when it was closed.
    static QCoro::Task<std::optional<OpenTime>> open(std::optional<OpenTime> lastOpenTime,
                                                     std::optional<OpenTime> editOpenTime);

    [[nodiscard]] OpenTime value() const { return {m_start, m_end, m_limit}; }
    void setStart(int hour, int minute);
    void setEnd(int hour, int minute);
    void setLimit(int limit);
    // "确定".
    void confirm();

    [[nodiscard]] MyTimePicker *startPicker() const { return m_startPicker; }
    [[nodiscard]] MyTimePicker *endPicker() const { return m_endPicker; }
    [[nodiscard]] Slider *limitSlider() const { return m_slider; }
    [[nodiscard]] MyNumTextBox *limitBox() const { return m_box; }

private:
    void refresh();

    qint64 m_start = 0;
    qint64 m_end = 0;
    qint64 m_limit = 2;
    MyTimePicker *m_startPicker;
    MyTimePicker *m_endPicker;
    Slider *m_slider;
    MyNumTextBox *m_box;
};
