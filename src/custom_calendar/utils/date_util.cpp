/*
 * Computes month lengths, row counts and the day cells of a month grid. The grid is laid out by
 * position: the weekday of the 1st, shifted by the offset, decides where the month starts, and day
 * arithmetic fills the positions before and after it. The work uses only its arguments, apart from
 * isCurrentDay, which asks the program's clock.
 */
#include "custom_calendar/utils/date_util.h"

#include "custom_calendar/model/date_model.h"
#include "platform/clock.h"

bool DateUtil::isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DateUtil::getMonthDaysCount(int year, int month)
{
    switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 31;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        return isLeapYear(year) ? 29 : 28;
    default:
        return 0;
    }
}

int DateUtil::getMonthViewLineCount(int year, int month)
{
    const int w = QDate(year, month, 1).dayOfWeek();
    // Blank positions before the 1st count as cells. September 2024 starts on a Sunday, so 30 + 6
    // = 36 cells round up to 6 rows; February 2021 starts on a Monday and its 28 cells fit 4.
    const int cells = getMonthDaysCount(year, month) + floorMod(w - 1, 7);
    return (cells + 6) / 7;
}

int DateUtil::getIndexOfFirstDayInMonth(QDate date, int offset)
{
    return offset + QDate(date.year(), date.month(), 1).dayOfWeek();
}

QList<DateModel> DateUtil::initCalendarForMonthView(int year, int month, const QHash<DateModel, QVariant> &extraDataMap,
                                                    QDate minSelectDate, QDate maxSelectDate, int offset)
{
    Q_UNUSED(extraDataMap) // carries nothing in this program
    const QDate first(year, month, 1);
    // One-based position of the 1st in the grid, so the loop below compares its zero-based i with
    // index - 1.
    const int index = getIndexOfFirstDayInMonth(first, offset);
    const int n = getMonthDaysCount(year, month);
    const QDate last = first.addDays(n - 1);
    // Positions before the row that holds the 1st (only when `offset` pushes
    // it out of the first row) produce no cell.
    const int skipBelow = (index + 6) / 7 * 7 - 7;

    QList<DateModel> cells;
    cells.reserve(kGridCells);
    int count = kGridCells;
    // Each skipped position raises the count, so 42 cells still come out. With offset 3 and a 1st
    // on Sunday, index is 10 and skipBelow 7: positions 0 to 6 are skipped, 7 and 8 hold the
    // previous month's last two days, and 9 holds the 1st.
    for (int i = 0; i < count; ++i) {
        QDate day;
        if (i < index - 1 && i < skipBelow) {
            ++count;
            continue;
        }
        // For September 2024 without offset, index is 7: position 0 is 26 August, position 6 is 1
        // September and position 36 is 1 October.
        if (i < index - 1)
            day = first.addDays(-(index - i - 1));
        else if (i < n + index - 1)
            day = first.addDays(i - index + 1);
        else
            day = last.addDays(i - index - n + 2);
        DateModel cell = DateModel::fromDate(day);
        cell.isInRange = minSelectDate < day && day < maxSelectDate;
        cells.append(cell);
    }
    return cells;
}

QList<DateModel> DateUtil::initCalendarForMonthView(const MonthGridRequest &request)
{
    return initCalendarForMonthView(request.year, request.month, request.extraDataMap, request.minSelectDate,
                                    request.maxSelectDate, request.offset);
}

bool DateUtil::isCurrentDay(int year, int month, int day)
{
    return Clock::instance().now().date() == QDate(year, month, day);
}
