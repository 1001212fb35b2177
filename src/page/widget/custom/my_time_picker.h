#pragma once

#include "page/widget/custom/picker_field.h"

#include <QDateTime>
#include <QPointer>

#include <functional>
#include <optional>

class TimePickerContentPopup;

// The 24-hour time field of the schedule's dialogs: "09 : 05", or the label
// 时 while the owner has given no time. A press opens an hour and a minute
// wheel. The field keeps no value: the owner gives the time (setSelected)
// and a change action, which hears the chosen time on accept. An optional
// range (setRange) bounds the hours and minutes on offer.
class MyTimePicker final : public PickerField
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MyTimePicker)
public:
    explicit MyTimePicker(QWidget *parent = nullptr);
    ~MyTimePicker() override;

    // The owner's rebuild with its value (none while nothing is chosen).
    void setSelected(const std::optional<QDateTime> &selected);
    void setMinuteIncrement(int minutes) { m_minuteIncrement = minutes; }
    // The hour column offers the hours after the start's hour up to the end's
    // hour; the start's minute bounds the first of them, the end's minute the
    // last.
    void setRange(const std::optional<QDateTime> &startTime, const std::optional<QDateTime> &endTime);

    [[nodiscard]] std::optional<QDateTime> selected() const { return m_selected; }
    // The time the pop-up opens on: the owner's, or "now" without one.
    [[nodiscard]] QDateTime time() const { return m_time; }
    [[nodiscard]] QString text() const;
    [[nodiscard]] bool isPlaceholder() const { return !m_selected.has_value(); }
    [[nodiscard]] TimePickerContentPopup *popup() const { return m_popup; }

    void openPopup() override;

protected:
    void paintContent(QPainter &p, const QRect &box) override;

private:
    std::optional<QDateTime> m_selected;
    QDateTime m_time;
    int m_minuteIncrement = 1;
    std::optional<QDateTime> m_startTime;
    std::optional<QDateTime> m_endTime;
    QPointer<TimePickerContentPopup> m_popup;
};
