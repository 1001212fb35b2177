/*
 * Keeps one time, m_localDate, in step with two wheels. A wheel's index is looked up in m_hours or
 * m_minutes, turned into a new time by PickerRanges and stored by handleDateChanged, which then
 * rebuilds the minute list for that hour. The first accept or cancel sets m_done, and from then on
 * changes and further answers are ignored.
 */
#include "page/widget/custom/time_picker_content_popup.h"

#include "page/widget/custom/wheel_column.h"
#include "utils/picker_texts.h"

// m_hours is computed from m_bounds, so m_bounds has to stay declared before it. An increment of 0
// or less becomes a step of 1.
TimePickerContentPopup::TimePickerContentPopup(const QDateTime &time, AcceptAction onAccept, int minuteIncrement,
                                               const std::optional<QDateTime> &startTime,
                                               const std::optional<QDateTime> &endTime, QWidget *parent)
    : PickerPopup(parent)
    , m_onAccept(std::move(onAccept))
    , m_step(std::max(minuteIncrement, 1))
    , m_bounds(PickerRanges::TimeBounds::from(startTime, endTime))
    , m_hours(PickerRanges::hoursOffered(m_bounds))
    , m_hour(addColumn())
    , m_minute(addColumn())
{
    setObjectName(QStringLiteral("timePickerPopup"));
    // A time the columns cannot show opens on the nearest one they can, so
    // what the middle row shows is what accept reports.
    m_localDate = PickerRanges::clampTime(time, m_bounds, m_step);

    const QLocale locale = PickerRanges::displayLocale();
    QStringList hours;
    for (int h : m_hours)
        hours << PickerTexts::formatHour(h, locale);
    m_hour->setItems(hours, PickerRanges::hourIndex(m_hours, m_localDate.time().hour()));
    m_minute->setLooping(true);
    refreshMinutes();
    // Connected last, so filling the columns above cannot call the handlers.
    connect(m_hour, &WheelColumn::selectedChanged, this, &TimePickerContentPopup::onHour);
    connect(m_minute, &WheelColumn::selectedChanged, this, &TimePickerContentPopup::onMinute);
}

void TimePickerContentPopup::onHour(int index)
{
    if (index >= 0 && index < m_hours.size())
        handleDateChanged(PickerRanges::withHour(m_localDate, m_hours.at(index), m_bounds, m_step));
}

void TimePickerContentPopup::onMinute(int index)
{
    if (index >= 0 && index < m_minutes.size())
        handleDateChanged(PickerRanges::withMinute(m_localDate, m_minutes.at(index)));
}

void TimePickerContentPopup::handleDateChanged(const QDateTime &time)
{
    if (m_done || time == m_localDate)
        return;
    m_localDate = time;
    refreshMinutes();
}

void TimePickerContentPopup::moveTo(const QDateTime &time)
{
    if (m_done)
        return;
    m_localDate = PickerRanges::clampTime(time, m_bounds, m_step);
    m_hour->jumpTo(PickerRanges::hourIndex(m_hours, m_localDate.time().hour()));
    refreshMinutes();
}

void TimePickerContentPopup::refreshMinutes()
{
    // Reads the hour from m_localDate, so callers store the new time first. m_minutes is replaced
    // before the column's items, so an index reported by the column is looked up in the list it
    // shows.
    m_minutes = PickerRanges::minutesOffered(m_bounds, m_localDate.time().hour(), m_step);
    QStringList minutes;
    for (int m : m_minutes)
        minutes << PickerTexts::minuteItem(m);
    m_minute->setItems(minutes, PickerRanges::nearestIndex(m_minutes, m_localDate.time().minute()));
}

void TimePickerContentPopup::accept()
{
    if (m_done)
        return;
    // Set before closing, so an accept or cancel that closing might set off returns at once and
    // the time is reported no more than once.
    m_done = true;
    closePopup();
    // An empty std::function would throw when called.
    if (m_onAccept)
        m_onAccept(m_localDate);
}

void TimePickerContentPopup::cancel()
{
    if (m_done)
        return;
    m_done = true;
    closePopup();
}
