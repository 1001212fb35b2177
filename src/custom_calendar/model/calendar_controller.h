#pragma once

#include "custom_calendar/model/calendar_configuration.h"
#include "custom_calendar/model/month_page_controller.h"

#include <QObject>
#include <QPointer>

#include <memory>

class CalendarLogic;

// The calendar control's controller, created by its host with the day first
// selected: it holds the configuration, the 1,020 months from 1971-01 to
// 2055-12 and the page controller of the month pager, and moves the pager.
class CalendarController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CalendarController)
public:
    explicit CalendarController(const DateModel &selectDateModel, QObject *parent = nullptr);

    [[nodiscard]] const std::shared_ptr<CalendarConfiguration> &calendarConfiguration() const
    {
        return m_configuration;
    }
    [[nodiscard]] CalendarLogic *calendarLogic() const { return m_logic; }
    [[nodiscard]] const QList<DateModel> &monthList() const { return m_configuration->monthList; }
    [[nodiscard]] const QList<DateModel> &weekList() const { return m_configuration->weekList; }
    [[nodiscard]] MonthPageController *monthController() const { return m_monthController; }

    // Returns a handle for removeMonthChangeListener.
    int addMonthChangeListener(MonthChangeListener listener);
    void removeMonthChangeListener(int handle);
    // Replaces any earlier listener.
    void addOnCalendarSelectListener(CalendarSelectListener listener);

    // One month on or back, or to (year, month); nothing at the ends, for a
    // month outside the list, or while no pager shows the months.
    void moveToNextMonth();
    void moveToPreviousMonth();
    void moveToCalendar(int year, int month);

    // The index of (year, month) in the month list, -1 when absent.
    [[nodiscard]] int indexOfMonth(int year, int month) const;

private:
    std::shared_ptr<CalendarConfiguration> m_configuration;
    QPointer<CalendarLogic> m_logic;
    MonthPageController *m_monthController = nullptr;
    int m_nextListenerHandle = 1;
};
