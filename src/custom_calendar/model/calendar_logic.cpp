/*
 * Keeps the state that the calendar's views share and announces changes to it by signal. A host
 * calls initData with a configuration before the views rely on the sizes and builders stored
 * there; the same call derives the first grid height from the current month's row count.
 */
#include "custom_calendar/model/calendar_logic.h"

#include "custom_calendar/utils/date_util.h"
#include "platform/clock.h"

CalendarLogic &CalendarLogic::instance()
{
    // Never destroyed: a view may still point at it while the process ends.
    static auto *const logic = new CalendarLogic;
    return *logic;
}

void CalendarLogic::initData(std::shared_ptr<CalendarConfiguration> configuration, DayWidgetBuilder dayWidgetBuilder,
                             WeekBarWidgetBuilder weekBarItemWidgetBuilder, const CalendarSizes &sizes)
{
    m_configuration = std::move(configuration);
    CalendarConfiguration &c = *m_configuration;
    // The pointers are equal when the configuration's controller was the last to set the set, and
    // nothing needs merging. Otherwise its days are added to the set in use, and none are removed.
    if (m_selectedSet != c.defaultSelectedDateList) {
        for (const DateModel &d : std::as_const(*c.defaultSelectedDateList))
            m_selectedSet->insert(d);
    }
    setSelectDateModel(c.selectDateModel);

    c.padding = sizes.padding;
    c.margin = sizes.margin;
    c.itemSize = sizes.itemSize;
    c.verticalSpacing = sizes.verticalSpacing;
    c.dayWidgetBuilder = std::move(dayWidgetBuilder);
    c.weekBarItemWidgetBuilder = std::move(weekBarItemWidgetBuilder);

    DateModel today = DateModel::fromDateTime(Clock::instance().now());
    today.isSelected = true;
    m_lastClickDateModel = today;
    m_expandStatus = true;
    setTotalHeight(monthHeight(c.nowYear, c.nowMonth, c.itemSize, c.verticalSpacing));
}

void CalendarLogic::setSelectDateModel(const DateModel &day)
{
    m_selectDateModel = day;
    Q_EMIT selectDateModelChanged(day);
}

void CalendarLogic::setTotalHeight(double height)
{
    // Setting the same height again emits nothing, so listeners run only on a real change.
    if (m_totalHeight == height)
        return;
    m_totalHeight = height;
    Q_EMIT totalHeightChanged(height);
}

double CalendarLogic::monthHeight(int year, int month, int itemSize, int verticalSpacing)
{
    // Spaces lie only between rows: 5 rows of 135 with spacing 5 give 675 + 20 = 695.
    const int lines = DateUtil::getMonthViewLineCount(year, month);
    return double(itemSize) * lines + double(verticalSpacing) * (lines - 1);
}
