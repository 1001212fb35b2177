#pragma once

#include "page/widget/custom/picker_popup.h"
#include "utils/picker_ranges.h"

#include <QDateTime>

#include <functional>
#include <optional>

class WheelColumn;

// The pop-up of the time picker: an hour and a minute wheel, 24-hour. It
// edits its own copy of the time and reports it only on accept; every time
// it makes changes only the hour or the minute of the time it started from.
class TimePickerContentPopup final : public PickerPopup
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TimePickerContentPopup)
public:
    using AcceptAction = std::function<void(const QDateTime &)>;

    TimePickerContentPopup(const QDateTime &time, AcceptAction onAccept, int minuteIncrement,
                           const std::optional<QDateTime> &startTime, const std::optional<QDateTime> &endTime,
                           QWidget *parent = nullptr);

    [[nodiscard]] QDateTime localDate() const { return m_localDate; }
    [[nodiscard]] const PickerRanges::TimeBounds &bounds() const { return m_bounds; }
    [[nodiscard]] WheelColumn *hourColumn() const { return m_hour; }
    [[nodiscard]] WheelColumn *minuteColumn() const { return m_minute; }

    // A column chose a new time: take it and offer the minutes of its hour.
    void handleDateChanged(const QDateTime &time);
    // The owner gave another time while the pop-up is open.
    void moveTo(const QDateTime &time);

public slots:
    void accept() override;
    void cancel() override;

private:
    void onHour(int index);
    void onMinute(int index);
    // Offers the minutes of the hour edited and puts the minute column on it.
    void refreshMinutes();

    QDateTime m_localDate;
    AcceptAction m_onAccept;
    int m_step;
    PickerRanges::TimeBounds m_bounds;
    QList<int> m_hours;
    QList<int> m_minutes;
    WheelColumn *m_hour;
    WheelColumn *m_minute;
    bool m_done = false;
};
