#pragma once

#include "custom_calendar/model/date_model.h"

#include <QWidget>

// A day cell that takes a new state in place. Cells that the host's builder
// makes may derive from it; the calendar then updates them instead of
// building them anew when the selection or the host's data change.
class CalendarDayCell : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CalendarDayCell)
public:
    using QWidget::QWidget;

    // The day with its current flags (isSelected, isInRange).
    virtual void setDateModel(const DateModel &day) = 0;
    // The month of the page the cell sits on; the days of the neighbouring
    // months around it can be drawn apart.
    virtual void setPageMonth(int year, int month)
    {
        Q_UNUSED(year)
        Q_UNUSED(month)
    }
};
