#pragma once

#include "custom_calendar/model/date_model.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QVariant>

// What the worker that computes a month's cells receives; values only.
struct MonthGridRequest
{
    int year = 0;
    int month = 0;
    QDate minSelectDate;
    QDate maxSelectDate;
    // Extra values per day; empty in this program.
    QHash<DateModel, QVariant> extraDataMap;
    int offset = 0;
};

// Month arithmetic of the calendar control: month lengths, grid rows, and the
// 42 Monday-first cells of a month. Pure functions, safe in any thread
// (isCurrentDay reads the program's clock).
class DateUtil
{
public:
    DateUtil() = delete;

    static constexpr int kGridCells = 42;

    // 28..31; 0 for a month number outside 1..12.
    [[nodiscard]] static int getMonthDaysCount(int year, int month);
    // Grid rows the month needs, Monday first: 4, 5 or 6.
    [[nodiscard]] static int getMonthViewLineCount(int year, int month);
    // offset + weekday (Monday 1 … Sunday 7) of the 1st of the date's month.
    [[nodiscard]] static int getIndexOfFirstDayInMonth(QDate date, int offset);
    // The month's cells: the days of the previous month that fill the first
    // row, the month, then the next month's days up to six rows.
    [[nodiscard]] static QList<DateModel> initCalendarForMonthView(int year, int month,
                                                                   const QHash<DateModel, QVariant> &extraDataMap,
                                                                   QDate minSelectDate, QDate maxSelectDate,
                                                                   int offset);
    [[nodiscard]] static QList<DateModel> initCalendarForMonthView(const MonthGridRequest &request);
    [[nodiscard]] static bool isCurrentDay(int year, int month, int day);
    [[nodiscard]] static bool isLeapYear(int year);

    // Remainder from 0 to b - 1, whatever the sign of a.
    [[nodiscard]] static int floorMod(int a, int b)
    {
        const int r = a % b;
        return r < 0 ? r + b : r;
    }
};
