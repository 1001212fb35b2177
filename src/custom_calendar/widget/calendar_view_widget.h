#pragma once

#include "custom_calendar/model/calendar_configuration.h"

#include <QPointer>
#include <QWidget>

class CalendarContainer;
class CalendarController;

// The calendar control: binds the controller's configuration to the shared
// CalendarLogic and shows the week-day header above the month pager.
//
// The host keeps a CalendarController (created with the day first selected),
// gives the builders of its day cell and week bar (or none, for the plain
// ones), listens through the controller for month changes and selections,
// and pages with moveToNextMonth / moveToPreviousMonth / moveToCalendar.
// CalendarLogic::update() rebuilds every cell (after the host's data change).
class CalendarViewWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CalendarViewWidget)
public:
    CalendarViewWidget(CalendarController *calendarController, DayWidgetBuilder dayWidgetBuilder = {},
                       WeekBarWidgetBuilder weekBarItemWidgetBuilder = {}, const CalendarSizes &sizes = {},
                       QWidget *parent = nullptr);

    [[nodiscard]] CalendarContainer *container() const { return m_container; }
    // Lays the grid out with square cells of `side`, for a host that fits the
    // calendar to the room it has.
    void setItemSize(int side);

private:
    QPointer<CalendarController> m_controller;
    CalendarContainer *m_container = nullptr;
};
