#pragma once

#include "custom_calendar/constants/calendar_constants.h"
#include "custom_calendar/model/date_model.h"

#include <QHash>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QSet>
#include <QVariant>

#include <functional>
#include <memory>

class QWidget;
class MonthPageController;

enum class CalendarSelectedMode
{
    singleSelect,
    multiSelect,
    mutltiStartToEndSelect
};

// "CalendarSelectedMode." followed by the value's name.
[[nodiscard]] QString toString(CalendarSelectedMode mode);

// Builds the widget of one day cell; the calendar parents and places it. A
// cell that implements CalendarDayCell (widget/) is told of a new state in
// place; any other is built anew.
using DayWidgetBuilder = std::function<QWidget *(const DateModel &)>;
// Builds the week-day header above the grid.
using WeekBarWidgetBuilder = std::function<QWidget *()>;
using CalendarSelectListener = std::function<void(const DateModel &)>;
using MonthChangeListener = std::function<void(int year, int month)>;

// Sizes the host gives the control.
struct CalendarSizes
{
    QMargins padding;
    QMargins margin;
    int itemSize = CalendarConstants::kItemSize;
    int verticalSpacing = CalendarConstants::kVerticalSpacing;
};

// The control's settings and shared lists.
struct CalendarConfiguration
{
    CalendarSelectedMode selectMode = CalendarSelectedMode::singleSelect;
    int minYear = CalendarConstants::kMinYear;
    int maxYear = CalendarConstants::kMaxYear;
    int minYearMonth = CalendarConstants::kMinYearMonth;
    int maxYearMonth = CalendarConstants::kMaxYearMonth;
    int nowYear = 0, nowMonth = 0;
    int minSelectYear = CalendarConstants::kMinSelectYear;
    int minSelectMonth = CalendarConstants::kMinSelectMonth;
    int minSelectDay = CalendarConstants::kMinSelectDay;
    int maxSelectYear = CalendarConstants::kMaxSelectYear;
    int maxSelectMonth = CalendarConstants::kMaxSelectMonth;
    int maxSelectDay = CalendarConstants::kMaxSelectDay;
    DateModel minSelectDate;
    DateModel maxSelectDate;
    DateModel selectDateModel;
    // Shared with CalendarLogic::selectedSet.
    std::shared_ptr<QSet<DateModel>> defaultSelectedDateList = std::make_shared<QSet<DateModel>>();
    int maxMultiSelectCount = CalendarConstants::kMaxMultiSelectCount;
    QHash<DateModel, QVariant> extraDataMap;
    // Added to the weekday of a month's 1st to place it in the grid.
    int offset = 0;

    // Set by CalendarLogic::initData.
    int itemSize = CalendarConstants::kItemSize;
    int verticalSpacing = CalendarConstants::kVerticalSpacing;
    QMargins padding;
    QMargins margin;
    DayWidgetBuilder dayWidgetBuilder;
    WeekBarWidgetBuilder weekBarItemWidgetBuilder;

    CalendarSelectListener calendarSelect;
    // Listeners of (year, month) with the handle that removes them, in the order added.
    QList<std::pair<int, MonthChangeListener>> monthChangeListeners;

    QList<DateModel> monthList;
    QList<DateModel> weekList;
    QPointer<MonthPageController> monthController;
};
