#pragma once

#include "page/widget/custom/picker_popup.h"
#include "utils/picker_ranges.h"

#include <QDateTime>

#include <functional>

class WheelColumn;

// The pop-up of the date picker and of the schedule's month picker: one wheel
// per field given (year, month, and day unless left out), in the order given.
// It edits its own copy of the date and reports it only on accept; every
// date it makes keeps the time of day of the date it started from.
class DatePickerContentPopUp final : public PickerPopup
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DatePickerContentPopUp)
public:
    using AcceptAction = std::function<void(const QDateTime &)>;

    DatePickerContentPopUp(const QDateTime &date, AcceptAction onAccept, const QDateTime &startDate,
                           const QDateTime &endDate, const QList<DatePickerField> &fields, QWidget *parent = nullptr);

    [[nodiscard]] QDateTime localDate() const { return m_localDate; }
    [[nodiscard]] const QList<int> &monthsInCurrentYear() const { return m_monthsInCurrentYear; }
    // The column of a field, or nullptr when the pop-up has none.
    [[nodiscard]] WheelColumn *column(DatePickerField field) const;

    // A column chose a new date: take it and bring the other columns in line.
    void handleDateChanged(const QDateTime &date);
    // The owner gave another date while the pop-up is open.
    void moveTo(const QDateTime &date);

public slots:
    void accept() override;
    void cancel() override;

private:
    void onYear(int index);
    void onMonth(int index);
    void onDay(int index);
    // Rebuilds the months offered and the day count from the date edited and
    // puts the month and day columns on it.
    void refresh();

    QDateTime m_localDate;
    AcceptAction m_onAccept;
    QDate m_startDate;
    QDate m_endDate;
    QList<int> m_monthsInCurrentYear;
    WheelColumn *m_year = nullptr;
    WheelColumn *m_month = nullptr;
    WheelColumn *m_day = nullptr;
    bool m_done = false;
};
