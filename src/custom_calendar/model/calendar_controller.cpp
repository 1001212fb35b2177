/*
 * Sets up a calendar's configuration and steers its month pager. The constructor binds the
 * selected day and the set of selected days to the shared CalendarLogic, then lists the months and
 * opens the pager on the current one. Moves by one month go through moveToCalendar, which turns a
 * month into a list index and asks the page controller to jump; the page number itself changes
 * only when setPage is called.
 */
#include "custom_calendar/model/calendar_controller.h"

#include "custom_calendar/model/calendar_logic.h"
#include "platform/clock.h"

CalendarController::CalendarController(const DateModel &selectDateModel, QObject *parent)
    : QObject(parent)
    , m_configuration(std::make_shared<CalendarConfiguration>())
{
    CalendarLogic &logic = CalendarLogic::instance();
    m_logic = &logic;

    CalendarConfiguration &c = *m_configuration;
    const QDate today = Clock::instance().now().date();
    c.nowYear = today.year();
    c.nowMonth = today.month();
    c.selectDateModel = selectDateModel;
    c.defaultSelectedDateList = std::make_shared<QSet<DateModel>>();

    logic.setSelectDateModel(selectDateModel);
    // Logic and configuration now hold the same set, so a day added through one shows in the
    // other. A controller built later replaces the logic's set with its own.
    logic.setSelectedSet(c.defaultSelectedDateList);

    c.minSelectDate = DateModel::of(c.minSelectYear, c.minSelectMonth, c.minSelectDay);
    c.maxSelectDate = DateModel::of(c.maxSelectYear, c.maxSelectMonth, c.maxSelectDay);

    for (int year = c.minYear; year <= c.maxYear; ++year) {
        for (int month = 1; month <= 12; ++month) {
            if ((year == c.minYear && month < c.minYearMonth) || (year == c.maxYear && month > c.maxYearMonth))
                continue;
            c.monthList.append(DateModel::of(year, month));
        }
    }
    // The list must be filled by now, because the index is computed from its first entry. A
    // current month outside the list gives -1, which becomes page 0.
    const int initialPage = std::max(0, indexOfMonth(c.nowYear, c.nowMonth));
    m_monthController = new MonthPageController(initialPage, this);
    c.monthController = m_monthController;
}

int CalendarController::addMonthChangeListener(MonthChangeListener listener)
{
    // Handles count up and are not reused, so an old handle cannot remove a newer listener.
    const int handle = m_nextListenerHandle++;
    m_configuration->monthChangeListeners.append({handle, std::move(listener)});
    return handle;
}

void CalendarController::removeMonthChangeListener(int handle)
{
    m_configuration->monthChangeListeners.removeIf([handle](const auto &entry) { return entry.first == handle; });
}

void CalendarController::addOnCalendarSelectListener(CalendarSelectListener listener)
{
    m_configuration->calendarSelect = std::move(listener);
}

void CalendarController::moveToNextMonth()
{
    if (!m_monthController->hasClients())
        return;
    const int next = m_monthController->page() + 1;
    if (next < monthList().size())
        moveToCalendar(monthList()[next].year, monthList()[next].month);
}

void CalendarController::moveToPreviousMonth()
{
    if (!m_monthController->hasClients())
        return;
    const int page = m_monthController->page();
    if (page != 0)
        moveToCalendar(monthList()[page - 1].year, monthList()[page - 1].month);
}

void CalendarController::moveToCalendar(int year, int month)
{
    const int index = indexOfMonth(year, month);
    if (index < 0)
        return;
    m_monthController->jumpToPage(index);
}

int CalendarController::indexOfMonth(int year, int month) const
{
    // The list runs month by month from its first entry.
    const QList<DateModel> &list = monthList();
    if (list.isEmpty())
        return -1;
    // With a list from 1971-01, 2023-12 gives 52 * 12 + 11 = 635.
    const int index = (year - list.first().year) * 12 + (month - list.first().month);
    // The comparison rejects month numbers outside 1 to 12: 2023-13 computes to 636, but that
    // entry is 2024-01, so the result is -1.
    return index >= 0 && index < list.size() && list[index] == DateModel::of(year, month) ? index : -1;
}
