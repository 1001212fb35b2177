/*
 * Edits a date through up to three wheels and hands the result to a callback once, on accept. A
 * wheel reports an index, its slot turns that into a new date, and handleDateChanged stores it and
 * refreshes the month and day wheels, whose rows depend on the date. The year wheel is filled
 * once, as its rows depend only on the range. Accepting or cancelling ends the editing: later
 * reports and moves are ignored.
 */
#include "page/widget/custom/date_picker_content_pop_up.h"

#include "page/widget/custom/wheel_column.h"
#include "utils/picker_texts.h"

DatePickerContentPopUp::DatePickerContentPopUp(const QDateTime &date, AcceptAction onAccept, const QDateTime &startDate,
                                               const QDateTime &endDate, const QList<DatePickerField> &fields,
                                               QWidget *parent)
    : PickerPopup(parent)
    , m_onAccept(std::move(onAccept))
    , m_startDate(startDate.date())
    , m_endDate(endDate.date())
{
    setObjectName(QStringLiteral("datePickerPopUp"));
    // A date the columns cannot show opens on the nearest one they can, so
    // what the middle row shows is what accept reports.
    m_localDate = PickerRanges::clampDate(date, m_startDate, m_endDate);

    for (DatePickerField f : fields) {
        WheelColumn *c = addColumn();
        c->setMarkSelected(true);
        switch (f) {
        case DatePickerField::year: {
            m_year = c;
            QStringList years;
            for (int y = m_startDate.year(); y <= m_endDate.year(); ++y)
                years << PickerTexts::yearItem(y);
            // Row 0 is the start year, so a range from 2020 with a date in 2023 opens on row 3.
            // onYear and moveTo count the same way.
            c->setItems(years, m_localDate.date().year() - m_startDate.year());
            connect(c, &WheelColumn::selectedChanged, this, &DatePickerContentPopUp::onYear);
            break;
        }
        case DatePickerField::month:
            m_month = c;
            c->setLooping(true);
            connect(c, &WheelColumn::selectedChanged, this, &DatePickerContentPopUp::onMonth);
            break;
        case DatePickerField::day:
            m_day = c;
            c->setLooping(true);
            connect(c, &WheelColumn::selectedChanged, this, &DatePickerContentPopUp::onDay);
            break;
        }
    }
    refresh();
}

WheelColumn *DatePickerContentPopUp::column(DatePickerField field) const
{
    switch (field) {
    case DatePickerField::year:
        return m_year;
    case DatePickerField::month:
        return m_month;
    case DatePickerField::day:
        return m_day;
    }
    return nullptr;
}

// The range is passed along because the same month may lie outside it in another year.
void DatePickerContentPopUp::onYear(int index)
{
    handleDateChanged(PickerRanges::withYear(m_localDate, m_startDate.year() + index, m_startDate, m_endDate));
}

void DatePickerContentPopUp::onMonth(int index)
{
    // The index is a row, not a month number: with the months 3, 4 and 5 on offer, row 1 is month
    // 4. A row outside the list is ignored.
    if (index >= 0 && index < m_monthsInCurrentYear.size())
        handleDateChanged(PickerRanges::withMonth(m_localDate, m_monthsInCurrentYear.at(index)));
}

void DatePickerContentPopUp::onDay(int index)
{
    handleDateChanged(PickerRanges::withDay(m_localDate, index + 1));
}

void DatePickerContentPopUp::handleDateChanged(const QDateTime &date)
{
    // Dropping a date already held also stops a loop, should a column report the row that refresh
    // has just set.
    if (m_done || date == m_localDate)
        return;
    m_localDate = date;
    refresh();
}

void DatePickerContentPopUp::moveTo(const QDateTime &date)
{
    if (m_done)
        return;
    m_localDate = PickerRanges::clampDate(date, m_startDate, m_endDate);
    // refresh leaves the year column alone, so it is moved here.
    if (m_year)
        m_year->jumpTo(m_localDate.date().year() - m_startDate.year());
    refresh();
}

void DatePickerContentPopUp::refresh()
{
    const QDate d = m_localDate.date();
    // Worked out even without a month column, since monthsInCurrentYear() reports it as well.
    m_monthsInCurrentYear = PickerRanges::monthsInYear(d, m_startDate, m_endDate);
    if (m_month) {
        QStringList months;
        for (int m : m_monthsInCurrentYear)
            months << PickerTexts::monthItem(m);
        m_month->setItems(months, PickerRanges::nearestIndex(m_monthsInCurrentYear, d.month()));
    }
    if (m_day) {
        QStringList days;
        // The rows follow the month's length: February 2024 gets 29, and day 29 is row 28.
        for (int i = 1; i <= d.daysInMonth(); ++i)
            days << PickerTexts::dayItem(i);
        m_day->setItems(days, d.day() - 1);
    }
}

void DatePickerContentPopUp::accept()
{
    if (m_done)
        return;
    // Set before the callback runs, so a call to accept, cancel or moveTo from inside it does
    // nothing and the date passed by reference stays as it is.
    m_done = true;
    if (m_onAccept)
        m_onAccept(m_localDate);
    closePopup();
}

void DatePickerContentPopUp::cancel()
{
    if (m_done)
        return;
    m_done = true;
    closePopup();
}
